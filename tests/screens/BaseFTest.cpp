/*
 * Tests the form base, which copies a model's registered properties into controls named after them
 * and copies the controls back into the model, touching only controls whose "tag" matches and,
 * when a prefix is given, only names that start with it. TTestForm creates the controls as
 * children of the form, and filledSample supplies a model with all fourteen properties set. Most
 * tests call ObjectToControls first and then ControlsToObject on a fresh model. BaseFormTest adds
 * a folder fixture and two select models for combos. BaseFormGridTest creates and fills a movement
 * table and binds a TDataGrid to a dataset over it, for the cell utilities and the cursor.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseData.h"
#include "data/BaseSingleton.h"
#include "data/SelectModel.h"
#include "screens/BaseF.h"
#include "screens/DataGrid.h"
#include "screens/FormControls.h"
#include "screens/qx_edits_dx.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

// A model with one property of every kind the screens edit.
class TFormSample : public TObject {
    KESTRAM_CLASS(TFormSample)
public:
    QString id;
    int seq = 0;
    QString name;
    double amount = 0;
    // A check box shows this qint16 as checked only when it is 1, and writes 1 or 0 back.
    qint16 kind = 0;
    TDateTime createdAt;
    TDate birthDate;
    TTime alarm;
    bool active = false;
    // A string read by a check box: several spellings count as checked, and the box writes back
    // "S" or "N".
    QString flag;
    // Starts at -1. A radio group and a plain combo both map it to an item index.
    int level = -1;
    // Holds the id of a TSelectModel. The combo selects the item with that id and writes the
    // selected item's id back.
    QString clubId;
    // A check list shows these strings as its items, not as checks.
    QStringList notes;
    QString remark;
};

// A row of the miles sub-list; totalcost and profit are missing on purpose.
class TMilesRow : public TObject {
    KESTRAM_CLASS(TMilesRow)
public:
    QString accountClubName;
    double quantity = 0;
    double cost = 0;
    double price = 0;
    int passagercount = 0;
};

// An object with a text id that is not a TSelectModel.
class TOtherItem : public TObject {
    KESTRAM_CLASS(TOtherItem)
public:
    QString id;
};

} // namespace

// TFormSample and TOtherItem register their fields as PUBLISHED, and TMilesRow registers its
// fields as PUBLIC. The sub-list test shows that AddListItem fills columns from TMilesRow's
// properties.
KESTRAM_PROPERTIES(TFormSample, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(amount), PUBLISHED(kind), PUBLISHED(createdAt), PUBLISHED(birthDate),
                   PUBLISHED(alarm), PUBLISHED(active), PUBLISHED(flag), PUBLISHED(level),
                   PUBLISHED(clubId), PUBLISHED(notes), PUBLISHED(remark))
KESTRAM_PROPERTIES(TMilesRow, TObject, PUBLIC(accountClubName), PUBLIC(quantity), PUBLIC(cost),
                   PUBLIC(price), PUBLIC(passagercount))
KESTRAM_PROPERTIES(TOtherItem, TObject, PUBLISHED(id))

namespace {

// A bare form whose LoadRecord does nothing. Each control gets the form as its Qt parent, so the
// form deletes it, and the form's copy methods find the control by its object name.
class TTestForm : public TBaseForm {
public:
    void LoadRecord(bool) override {}
    // The default tag 1 matches the tag the tests pass to ObjectToControls and ControlsToObject. A
    // control given any other tag is skipped in both directions.
    template <typename W> W* add(const QString& name, int tag = 1) {
        auto* control = new W(this);
        control->setObjectName(name);
        control->setProperty("tag", tag);
        return control;
    }
    // The input mask alone decides how a date or time property is written into the edit and read
    // back from it.
    QLineEdit* masked(const QString& name, const QString& mask) {
        auto* edit = add<QLineEdit>(name);
        edit->setInputMask(mask);
        return edit;
    }
};

// Fields left out default to midnight. For example, at(2024, 3, 5) is 05/03/2024 00:00:00, and a
// label shows that value as "05/03/2024 ".
TDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return TDateTime::fromDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// kind is 1 and flag is "sim", so both check boxes come out checked. The remark has a line break,
// so the plain-text edit must keep it intact.
TFormSample filledSample() {
    TFormSample model;
    model.id = "k1";
    model.seq = 42;
    model.name = "D'Ávila";
    model.amount = 1234.5;
    model.kind = 1;
    model.createdAt = at(2024, 3, 5, 7, 8, 9);
    model.birthDate = TDate(at(1990, 12, 31));
    model.alarm = TTime(TDateTime::fromTime(QTime(6, 30)));
    model.active = true;
    model.flag = "sim";
    model.level = 2;
    model.clubId = "c2";
    model.notes = {"um", "dois"};
    model.remark = "linha 1\nlinha 2";
    return model;
}

// The two select models are "c1"/"Clube 1" and "c2"/"Clube 2". FillCombo loads them into a combo,
// which then matches and writes back by id.
class BaseFormTest : public FolderTest {
protected:
    TTestForm form;
    std::vector<std::unique_ptr<TSelectModel>> clubs;

    void SetUp() override {
        FolderTest::SetUp();
        clubs.push_back(std::make_unique<TSelectModel>("c1", "Clube 1"));
        clubs.push_back(std::make_unique<TSelectModel>("c2", "Clube 2"));
    }
};

// One control of each kind is bound to one property. The test checks the control after
// ObjectToControls, then the property after ControlsToObject.
TEST_F(BaseFormTest, ModelAndControlsRoundTripThroughEveryKindOfControl) {
    auto* id = form.add<QLineEdit>("id", 2); // another tag: never touched
    // The name is upper case, yet the control is still filled from "seq", so names match
    // properties regardless of case.
    auto* seq = form.add<QLineEdit>("SEQ");
    auto* name = form.add<QLineEdit>("name");
    auto* amount = form.add<TEditQx>("amount");
    amount->setFormato(fNumber);
    auto* created = form.masked("createdAt", "99/99/9999 99:99:99;_");
    auto* birth = form.masked("birthDate", "99/99/9999;_");
    auto* alarm = form.masked("alarm", "99:99;_");
    auto* level = form.add<TRadioGroup>("level");
    level->SetItems({"a", "b", "c"});
    auto* active = form.add<QCheckBox>("active");
    auto* flag = form.add<QCheckBox>("flag");
    auto* kind = form.add<QCheckBox>("kind");
    auto* club = form.add<QComboBox>("clubId");
    TBaseForm::FillCombo(club, clubs);
    auto* notes = form.add<TCheckListBox>("notes");
    auto* remark = form.add<QPlainTextEdit>("remark");

    const TFormSample model = filledSample();
    // Tag 1 fills every control here except "id", which has tag 2 and stays empty.
    form.ObjectToControls(&model, 1);
    EXPECT_EQ(id->text(), "");
    EXPECT_EQ(seq->text(), "42");
    EXPECT_EQ(name->text(), "D'Ávila");
    EXPECT_DOUBLE_EQ(amount->AsValue(), 1234.5);
    EXPECT_EQ(created->text(), "05/03/2024 07:08:09");
    EXPECT_EQ(birth->text(), "31/12/1990");
    EXPECT_EQ(alarm->text(), "06:30");
    // The radio group's index is the level value itself, so level 2 selects "c".
    EXPECT_EQ(level->ItemIndex(), 2);
    EXPECT_TRUE(active->isChecked());
    EXPECT_TRUE(flag->isChecked());
    EXPECT_TRUE(kind->isChecked());
    EXPECT_EQ(club->currentText(), "Clube 2");
    EXPECT_EQ(notes->Items(), QStringList({"um", "dois"}));
    // The notes become the list's items. None of them is checked.
    EXPECT_FALSE(notes->Checked(0));
    EXPECT_EQ(remark->toPlainText(), "linha 1\nlinha 2");

    TFormSample back;
    back.id = "kept";
    // ControlsToObject returns the object it was given. id keeps "kept" because its control has
    // another tag.
    EXPECT_EQ(form.ControlsToObject(&back, 1), &back);
    EXPECT_EQ(back.id, "kept");
    EXPECT_EQ(back.seq, 42);
    EXPECT_EQ(back.name, "D'Ávila");
    EXPECT_DOUBLE_EQ(back.amount, 1234.5);
    EXPECT_EQ(back.createdAt, model.createdAt);
    EXPECT_EQ(back.birthDate, model.birthDate);
    EXPECT_EQ(back.alarm, model.alarm);
    EXPECT_EQ(back.level, 2);
    EXPECT_TRUE(back.active);
    // The model held "sim", but a checked box writes the string property back as "S".
    EXPECT_EQ(back.flag, "S");
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.clubId, "c2");
    EXPECT_EQ(back.notes, QStringList({"um", "dois"}));
    EXPECT_EQ(back.remark, "linha 1\nlinha 2");

    flag->setChecked(false);
    kind->setChecked(false);
    club->setCurrentIndex(-1); // no selection leaves the property alone
    form.ControlsToObject(&back, 1);
    EXPECT_EQ(back.flag, "N");
    EXPECT_EQ(back.kind, 0);
    EXPECT_EQ(back.clubId, "c2");
}

// The prefix picks out the controls of one model from the others on the same form.
TEST_F(BaseFormTest, PrefixesGroupTheControlsOfOneModel) {
    auto* payAmount = form.add<TEditQx>("PAY_Amount");
    auto* payName = form.add<QLineEdit>("pay_name");
    auto* payOtherTag = form.add<QLineEdit>("pay_seq", 2);
    auto* plainName = form.add<QLineEdit>("name");
    auto* unknown = form.add<QLineEdit>("pay_nothing");
    const TFormSample model = filledSample();

    // The blanks around the prefix are ignored, and "PAY_Amount" still matches "pay_", so prefixes
    // ignore case. "pay_nothing" has no property and is skipped.
    form.ObjectToControls(&model, 1, " pay_ ");
    // An integer edit shows 1234.5 as 1234.
    EXPECT_EQ(payAmount->AsInteger(), 1234);
    EXPECT_EQ(payName->text(), "D'Ávila");
    EXPECT_EQ(payOtherTag->text(), "");
    EXPECT_EQ(plainName->text(), ""); // a prefix leaves the other controls out
    EXPECT_EQ(unknown->text(), "");

    payName->setText("Outro");
    TFormSample back;
    form.ControlsToObject(&back, 1, "pay_");
    EXPECT_EQ(back.name, "Outro");
    EXPECT_EQ(back.amount, 1234); // an integer edit gives the whole part
    // pay_seq has tag 2, so seq keeps its default of 0.
    EXPECT_EQ(back.seq, 0);
}

// Each digit placeholder becomes a date or time part according to its position. A leading "!",
// trailing parts such as ";1;_" and surrounding blanks are dropped. A mask without date or time
// separators, such as "999", comes back unchanged.
TEST_F(BaseFormTest, MaskedDatesFollowTheirMask) {
    const std::pair<const char*, const char*> patterns[] = {
        {"99/99/9999;_", "dd/MM/yyyy"},
        {"!99/99/0000;1;_", "dd/MM/yyyy"},
        {"!99/99/0000 90:00:00;1;_", "dd/MM/yyyy HH:mm:ss"},
        {"99/99/9999 99:99", "dd/MM/yyyy HH:mm"},
        {"99:99:99;_", "HH:mm:ss"},
        {" !90:00;1;_ ", "HH:mm"},
        {"999", "999"},
    };
    for (const auto& [mask, pattern] : patterns)
        EXPECT_EQ(MaskDisplayPattern(mask), pattern) << mask;

    auto* created = form.masked("createdAt", "99/99/9999;_");
    TFormSample model = filledSample();
    model.createdAt = TDateTime();
    created->setText("01/01/2000");
    // A null TDateTime clears the edit, even though it held a date before.
    form.ObjectToControls(&model, 1); // a zero date clears the edit
    // displayText shows the mask's blank characters, so nothing but the mask remains.
    EXPECT_EQ(created->displayText(), "__/__/____");

    TFormSample back = filledSample();
    form.ControlsToObject(&back, 1); // only the mask's blanks: the date stays
    EXPECT_EQ(back.createdAt, filledSample().createdAt);

    // The same edit now carries date and time, so the text is read with the longer pattern.
    created->setInputMask("99/99/9999 99:99:99;_");
    // The leap day 29/02/2024 must be accepted, at midnight.
    const std::pair<const char*, TDateTime> readable[] = {
        {"05/03/2024 07:08:09", at(2024, 3, 5, 7, 8, 9)},
        {"29/02/2024 00:00:00", at(2024, 2, 29)},
    };
    for (const auto& [text, value] : readable) {
        created->setText(text);
        form.ControlsToObject(&back, 1);
        EXPECT_EQ(back.createdAt, value) << text;
    }
    // The cases are 31 February, a two-digit year and hour 25. Each one must throw an Exception
    // with the same message. ADD_FAILURE catches the case where no exception is thrown.
    for (const char* wrong : {"31/02/2024 10:00:00", "05/03/20", "05/03/2024 25:00:00"}) {
        created->setText(wrong);
        try {
            form.ControlsToObject(&back, 1);
            ADD_FAILURE() << wrong << " was read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Existe um campo de data e/ou hora preenchido incorretamente");
        }
    }
}

TEST_F(BaseFormTest, AnIntegerPropertyNeedsAnIntegerText) {
    auto* seq = form.add<QLineEdit>("seq");
    seq->setText("12a");
    TFormSample model;
    try {
        form.ControlsToObject(&model, 1);
        ADD_FAILURE() << "12a was read";
    } catch (const Exception& e) {
        // The offending text is quoted in the message.
        EXPECT_EQ(e.message(), "\"12a\" não é um número inteiro. Digite só algarismos.");
    }
    // Blanks around the digits are trimmed, so " 7 " is read as 7.
    seq->setText(" 7 ");
    form.ControlsToObject(&model, 1);
    EXPECT_EQ(model.seq, 7);
}

// There are four combo kinds. Select models come from FillCombo. Arbitrary objects are stored with
// ObjectItemData. A plain list is matched by index for an int property and by text for a string
// property.
TEST_F(BaseFormTest, ComboSelectionRules) {
    TOtherItem first, second;
    first.id = "x";
    second.id = "x"; // another object with the same id: the last one wins

    auto* selects = form.add<QComboBox>("clubId");
    TBaseForm::FillCombo(selects, clubs);
    auto* others = form.add<QComboBox>("flag");
    others->addItem("primeiro", ObjectItemData(&first));
    others->addItem("segundo", ObjectItemData(&second));
    auto* plainIndex = form.add<QComboBox>("level");
    plainIndex->addItems({"zero", "um", "dois"});
    auto* plainText = form.add<QComboBox>("name");
    plainText->addItems({"Ana", "Bia"});

    TFormSample model;
    model.clubId = "c9"; // not in the list: no selection
    model.flag = "x";
    model.level = 1;
    model.name = "Bia";
    // Index 0 is selected beforehand, to show that a missing id clears the selection rather than
    // keeping it.
    selects->setCurrentIndex(0);
    form.ObjectToControls(&model, 1);
    EXPECT_EQ(selects->currentIndex(), -1);
    // Both items have id "x", so the second one, index 1, is selected.
    EXPECT_EQ(others->currentIndex(), 1);
    EXPECT_EQ(plainIndex->currentIndex(), 1);
    EXPECT_EQ(plainText->currentText(), "Bia");

    model.clubId = "c1";
    form.ObjectToControls(&model, 1);
    EXPECT_EQ(selects->currentIndex(), 0);
    // ComboItemObject returns the same pointer FillCombo stored, not a copy.
    EXPECT_EQ(ComboItemObject(selects, 0), clubs[0].get());

    TFormSample back;
    plainIndex->setCurrentIndex(2);
    form.ControlsToObject(&back, 1);
    EXPECT_EQ(back.clubId, "c1");
    EXPECT_EQ(back.flag, "x");
    EXPECT_EQ(back.level, 2);
    EXPECT_EQ(back.name, "1"); // an item without object gives its index
}

// A bool is shown as it is. A qint16 counts as checked only at 1, so 2 is unchecked. A string
// counts as checked for "S", "Yes", " t " and "TRUE" in any case and with blanks, but not for "n"
// or "2".
TEST_F(BaseFormTest, CheckBoxesReadTheirPropertyByType) {
    auto* active = form.add<QCheckBox>("active");
    auto* kind = form.add<QCheckBox>("kind");
    auto* flag = form.add<QCheckBox>("flag");
    struct Case {
        bool active;
        qint16 kind;
        const char* flag;
        bool activeChecked, kindChecked, flagChecked;
    };
    const Case cases[] = {
        {true, 1, "S", true, true, true},       {false, 2, "n", false, false, false},
        {false, 0, "Yes", false, false, true},  {false, 0, " t ", false, false, true},
        {false, 0, "TRUE", false, false, true}, {false, 0, "2", false, false, false},
    };
    for (const Case& c : cases) {
        TFormSample model;
        model.active = c.active;
        model.kind = c.kind;
        model.flag = c.flag;
        form.ObjectToControls(&model, 1);
        EXPECT_EQ(active->isChecked(), c.activeChecked) << c.flag;
        EXPECT_EQ(kind->isChecked(), c.kindChecked) << c.kind;
        EXPECT_EQ(flag->isChecked(), c.flagChecked) << c.flag;
    }
}

// Labels are only written, never read back.
TEST_F(BaseFormTest, LabelsShowDatesWithoutEmptyPartsAndNumbersWithThreeDecimals) {
    auto* created = form.add<QLabel>("createdAt");
    auto* birth = form.add<QLabel>("birthDate");
    auto* alarm = form.add<QLabel>("alarm");
    auto* amount = form.add<QLabel>("amount");
    auto* seq = form.add<QLabel>("seq");
    TFormSample model = filledSample();
    model.birthDate = TDate();
    model.amount = 1234.5;
    form.ObjectToControls(&model, 1);
    EXPECT_EQ(created->text(), "05/03/2024 07:08:09");
    // A null date gives an empty label.
    EXPECT_EQ(birth->text(), "");
    // A time in a label always shows seconds.
    EXPECT_EQ(alarm->text(), "06:30:00");
    // A number in a label uses a comma, three decimals and no thousands separator.
    EXPECT_EQ(amount->text(), "1234,500");
    EXPECT_EQ(seq->text(), "42");

    model.createdAt = at(2024, 3, 5);
    form.ObjectToControls(&model, 1);
    EXPECT_EQ(created->text(), "05/03/2024 "); // the date keeps its trailing blank

    created->setText("kept");
    TFormSample back;
    form.ControlsToObject(&back, 1); // labels are never read
    EXPECT_TRUE(back.createdAt.isNull());
}

// The columns and their widths come from the schema named in SetupListView.
TEST_F(BaseFormTest, SubListsTakeTheirColumnsFromTheSchema) {
    QTreeWidget list;
    TBaseForm::SetupListView("sales_miles", &list);
    TBaseForm::SetupListView("sales_payment", &list); // a second set-up changes nothing
    // These are the seven columns of "sales_miles". The second setup with "sales_payment" did not
    // add to them.
    ASSERT_EQ(list.columnCount(), 7);
    QStringList captions;
    for (int i = 0; i < list.columnCount(); ++i)
        captions << list.headerItem()->text(i);
    // "Custo total" and "Lucro" are columns even though TMilesRow has no such properties.
    EXPECT_EQ(captions.join('|'), "Conta|Quantidade|Custo|Preço|Custo total|Lucro|Passageiros");
    EXPECT_EQ(list.columnWidth(0), 160); // 2.5 × 64
    // 1.25 × 64, unless the title needs more
    EXPECT_EQ(list.columnWidth(4),
              std::max(80, list.header()->fontMetrics().horizontalAdvance("Custo total") + 16));
    EXPECT_GE(list.columnWidth(1), list.header()->fontMetrics().horizontalAdvance("Quantidade"));
    // The list is neither sortable nor drawn with root decoration.
    EXPECT_FALSE(list.isSortingEnabled());
    EXPECT_FALSE(list.rootIsDecorated());

    TMilesRow first, second;
    first.accountClubName = "Ana - Clube";
    first.quantity = 1234.5;
    first.cost = 17.25;
    first.price = 22;
    first.passagercount = 2;
    second.accountClubName = "Bia";
    TBaseForm::AddListItem(&first, &list);
    TBaseForm::AddListItem(&second, &list);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    const QTreeWidgetItem* row = list.topLevelItem(0);
    QStringList cells;
    for (int i = 0; i < list.columnCount(); ++i)
        cells << row->text(i);
    // Cells use Brazilian separators. quantity and cost get three decimals and price gets two. The
    // two missing properties leave their cells empty.
    EXPECT_EQ(cells.join('|'), "Ana - Clube|1.234,500|17,250|22,00|||2");
    // Numeric cells are right-aligned.
    EXPECT_EQ(row->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
    // Each row keeps a pointer to the object it was built from.
    EXPECT_EQ(ListItemObject(row), &first);

    second.accountClubName = "Bia alterada";
    // FillListItem rewrites row 1 in place rather than appending a row.
    TBaseForm::FillListItem(&second, &list, 1);
    EXPECT_EQ(list.topLevelItem(1)->text(0), "Bia alterada");
}

// Grids over a real dataset: the cell utilities and the cursor.
class BaseFormGridTest : public DatabaseTest {
protected:
    // Each test gets a new movement table with four rows. Two of the rows have sel 'S'. The grid
    // is shown at 600×300 over an ordered dataset.
    void SetUp() override {
        DatabaseTest::SetUp();
        TBaseContext& db = context();
        db.SqlExec("create table movement (seq integer, name varchar(30), amount double "
                   "precision, sel char(1))");
        db.Transacao()->commit();
        for (const char* row : {"1, 'Ana', 1000.5, 'S'", "2, 'Bia', 20, null",
                                "3, 'Ana', 300.25, 'S'", "4, 'Caio', 4, null"})
            db.SqlExec(QStringLiteral("insert into movement values (%1)").arg(row));
        db.Transacao()->commit();
        data = db.NewClientOOP("select seq, name, amount, sel from movement order by seq");
        // The caption "Valor" names the amount column in the header and in SumColumn's message.
        data->MakeTitles({"amount=Valor"});
        grid.SetDataSet(data.get());
        grid.resize(600, 300);
        grid.show();
    }
    void selectRows(const QList<int>& rows, int column) {
        // through the selection model: the view would read the keyboard's modifiers
        grid.selectionModel()->setCurrentIndex(data->index(rows.first(), column),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
        // Each listed row is added to the selection, the first one included, after it has become
        // current.
        for (int row : rows)
            grid.selectionModel()->select(data->index(row, column),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::unique_ptr<TBaseData> data;
    TDataGrid grid;
};

// The total is 1000.5 + 20 + 300.25 + 4 = 1324.75. The selected rows 1 and 3 give 20 + 4 = 24. The
// marked sum, 1300.75, is rows 0 and 2, the two rows with sel 'S'. The message is a Warning with
// all three sums and counts.
TEST_F(BaseFormGridTest, SumColumnReportsTotalSelectedAndMarkedRows) {
    MessageRecorder messages;
    selectRows({1, 3}, 2);
    TBaseForm::SumColumn(&grid);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Warning);
    EXPECT_EQ(messages.last().text,
              "Soma da coluna selecionada \"Valor\"\n"
              "Soma geral: 1.324,75\n"
              "Soma selecionados (\"Ctrl + Click\" ou \"Shift + Up ou Down\"): 24,00\n"
              "Soma marcados (\"Tecla de espaço\"): 1.300,75\n"
              "Quantidade de registros geral: 4\n"
              "Quantidade de registros selecionados: 2\n"
              "Quantidade de registros marcados: 2");
    EXPECT_EQ(grid.SelectedRows(), QList<int>({1, 3})); // the selection survives the sum

    messages.clear();
    selectRows({0}, 1); // a text column: nothing happens
    TBaseForm::SumColumn(&grid);
    EXPECT_TRUE(messages.empty());
}

// FilterByCell adds a condition on the current cell's column and value to whatever filter is
// already set.
TEST_F(BaseFormGridTest, FilterByCellNarrowsTheCurrentFilter) {
    data->filterStr("name = 'Ana'");
    grid.setCurrentIndex(data->index(1, 0)); // seq 3
    TBaseForm::FilterByCell(&grid);
    // The new condition is joined with " and ", and it starts with its own blank, hence the double
    // space.
    EXPECT_EQ(data->Filter(), "name = 'Ana' and  seq = 3");
    EXPECT_TRUE(data->Filtered());
    EXPECT_EQ(data->Count(), 1);

    data->filterClear();
    grid.setCurrentIndex(data->index(0, 2));
    TBaseForm::FilterByCell(&grid);
    // With no filter, the condition stands alone, with its leading blank.
    EXPECT_EQ(data->Filter(), " amount = 1000.5");
    EXPECT_EQ(data->Count(), 1);
}

// The grid's current row and the dataset's cursor move together in both directions.
TEST_F(BaseFormGridTest, GridAndCursorStayOnTheSameRow) {
    grid.setCurrentIndex(data->index(2, 1));
    // RecNo counts from 1, so grid row 2 is record 3.
    EXPECT_EQ(data->RecNo(), 3);
    EXPECT_EQ(data->fstr("name"), "Ana");
    data->Last();
    EXPECT_EQ(grid.currentIndex().row(), 3);
    data->filterStr("name = 'Bia'");
    // Filtering to the one Bia row puts both the grid and the cursor on row 0, seq 2.
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(data->fint("seq"), 2);

    TBaseForm::CopyCell(&grid);
    // CopyCell copies the current cell's text. The current column is still 1, name.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Bia");

    data->MakeInvisible({"sel"});
    // MakeInvisible hides "sel", column 3, and the other titles such as "Valor" stay as they were.
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "Valor");
}

} // namespace
