/*
 * Tests the register screen TBaseView and its search panel over a club table. The areas covered
 * are the grid and edit pages, search fields and operator buttons that become SQL conditions run
 * through a repository, a pending list for several conditions, preferences stored under the
 * screen's class name, quick filters on cells, spreadsheet export, sorting by title clicks, and
 * the record buttons. TSearchRepo supplies the search SQL. TTestView records each search, load and
 * removal, and can make a save fail on demand. BaseViewTest inserts four clubs, one of them
 * inactive, and opens a view before each test. BaseViewDatesTest replaces that view with one over
 * a trip table that has date, timestamp and time columns.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseRepo.h"
#include "data/EnumTypes.h"
#include "screens/BaseVW.h"
#include "screens/DataGrid.h"
#include "screens/FileDialogs.h"
#include "screens/FormControls.h"
#include "screens/SearchPanel.h"
#include "screens/qx_edits_dx.h"
#include "settings/RegistroWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A searchable repository over one table, as the program's search screens have.
class TSearchRepo : public TBaseRepo {
public:
    // The where and order arguments produce the tail the tests check, "where c.isactive = 1 and
    // <condition> order by c.name".
    TSearchRepo(const QString& table, const QString& alias, const QString& fields,
                const QString& where, const QString& order) {
        SetSearchSql(table, alias, fields, "", where, order);
    }
    // Always returns true. The removal test counts RemoveRecord calls instead.
    bool Remove(const QString&) override { return true; }
};

// A register screen with just what a derived screen supplies.
class TTestView : public TBaseView {
public:
    // searchEvent is set only when a repository is given. Each call records the filters and then
    // runs SearchBase. Without a repository, the handler stays unset, and a search reports an
    // error.
    TTestView(const QString& className, TBaseData* data, TSearchRepo* repo)
        : m_className(className) {
        SetGridDataSet(data);
        if (repo)
            searchEvent = [this, repo](const std::vector<TFilterProps>& filters) {
                searches.push_back(filters);
                repo->SearchBase(filters);
            };
    }
    // The class name is the key under which RegistroWin stores this screen's search preferences.
    QString ClassName() const override { return m_className; }
    // The add button records true and the update button records false.
    void LoadRecord(bool isNew) override { loads.push_back(isNew); }
    void RemoveRecord() override { ++removes; }
    // When saveError is set, the throw comes before the base save. The test then expects the
    // message and expects the edit page to stay.
    void saveBtnClick() override {
        if (!saveError.isEmpty())
            throw Exception(saveError);
        TBaseView::saveBtnClick();
    }
    // clubtype gets two names, whose positions 0 and 1 are the values used in conditions such as
    // "c.clubtype in (1)". restarttype gets the EnumHelper list and allows only one choice.
    void SetFieldConditions(TFieldProps& props) override {
        TBaseView::SetFieldConditions(props);
        if (props.name == "clubtype")
            props.OnGetEnumList = [] { return QStringList{"Cia Aérea", "Banco"}; };
        if (props.name == "restarttype") {
            props.OnGetEnumList = &EnumHelper::RestartTypeToList;
            props.multSelect = false;
        }
    }

    std::vector<std::vector<TFilterProps>> searches;
    std::vector<bool> loads;
    int removes = 0;
    QString saveError;

private:
    QString m_className;
};

QStringList comboTexts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList listTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

class BaseViewTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        TBaseContext& db = context();
        // The columns are id, name, clubtype, limitemissions, restarttype and isactive. "Antigo"
        // has isactive 0, so the search's "c.isactive = 1" leaves three rows.
        const char* clubs[] = {
            "'c1', 'Latam Pass', 0, 25, 2, 1",
            "'c2', 'Livelo', 1, 0, 0, 1",
            "'c3', 'Smiles', 0, 25, 1, 1",
            "'c4', 'Antigo', 1, 0, 0, 0",
        };
        for (const char* club : clubs)
            db.SqlExec(QStringLiteral("insert into club (id, name, clubtype, limitemissions, "
                                      "restarttype, isactive) values (%1)")
                           .arg(club));
        db.Transacao()->commit();
        repo = std::make_unique<TSearchRepo>(
            "club", "c",
            "c.id, c.seq, c.name, c.clubtype, c.limitemissions, c.restarttype, c.isactive",
            "c.isactive = 1", "c.name");
        // data points to the dataset SearchBase returns. Every screen and helper in the test reads
        // this same dataset.
        data = repo->SearchBase({});
        view = openView("TClubTestView");
    }
    // The screens go before the repository, because their search handlers hold a pointer to it.
    void TearDown() override {
        others.clear();
        view.reset();
        repo.reset();
        DatabaseTest::TearDown();
    }

    // "Clube" names the edit page and "Clubes" the grid page. filterable decides whether searching
    // is offered.
    std::unique_ptr<TTestView> openView(const QString& className, bool filterable = true) {
        auto screen = std::make_unique<TTestView>(className, data, repo.get());
        screen->resize(1000, 600);
        screen->show();
        screen->InitView("Clube", "Clubes", filterable);
        return screen;
    }
    // a second screen over the same dataset, kept until the end of the test
    TTestView* another(const QString& className) {
        others.push_back(openView(className));
        return others.back().get();
    }
    // An ASSERT failure inside this void helper ends only the helper, not the test.
    void chooseField(TTestView& screen, const QString& title) {
        const int index = screen.searchBasePanel->searchBaseFieldList->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        screen.searchBasePanel->searchBaseFieldList->setCurrentIndex(index);
    }
    // Finds an operator button by its caption among the panel's group of buttons.
    QPushButton* operatorButton(TTestView& screen, const QString& caption) {
        for (QPushButton* button :
             screen.searchBasePanel->searchBaseGroupBtns->findChildren<QPushButton*>())
            if (button->text() == caption)
                return button;
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }
    // Sets every row of the enumeration list, checking exactly the listed rows.
    void checkEnum(TTestView& screen, const QList<int>& rows) {
        for (int row = 0; row < screen.searchBasePanel->searchBaseFieldValuesCheckCombo->count();
             ++row)
            screen.searchBasePanel->searchBaseFieldValuesCheckCombo->SetChecked(row,
                                                                                rows.contains(row));
    }
    // Returns -1 when no row has that name.
    int rowOf(const QString& name) {
        for (int row = 0; row < data->Count(); ++row)
            if (data->Value(row, data->FieldIndex("name")).toString() == name)
                return row;
        return -1;
    }
    // Returns the names in the dataset's current order and filter.
    QStringList names() {
        QStringList result;
        for (int row = 0; row < data->Count(); ++row)
            result << data->Value(row, data->FieldIndex("name")).toString();
        return result;
    }
    // Clicks the middle of the column's header section at its current position, so a moved section
    // is still hit. modifiers carries Shift.
    void clickTitle(const QString& field, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TGridHeader* header = view->grid->Header();
        const int section = data->FieldIndex(field);
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    }

    std::unique_ptr<TSearchRepo> repo;
    TBaseData* data = nullptr;
    std::unique_ptr<TTestView> view;
    std::vector<std::unique_ptr<TTestView>> others;
};

TEST_F(BaseViewTest, InitViewShowsTheGridPageAndSearchOnlyWhenFilterable) {
    QTabWidget* page = view->page;
    EXPECT_EQ(page->currentWidget(), view->abaGrid);
    EXPECT_EQ(page->tabText(page->indexOf(view->abaGrid)), "Clubes");
    // The edit page and the filter page start hidden.
    EXPECT_FALSE(page->isTabVisible(page->indexOf(view->abaCadastro)));
    EXPECT_FALSE(page->isTabVisible(page->indexOf(view->abaFiltro)));
    EXPECT_EQ(page->tabText(page->indexOf(view->abaFiltro)), "Opções de Filtro");
    EXPECT_TRUE(view->searchBtn->isVisible());
    EXPECT_EQ(view->refreshBtn->toolTip(), "Atualizar dados");
    // The search panel stays hidden until the search button is clicked.
    EXPECT_FALSE(view->searchBasePanel->isVisible());
    view->searchBtn->click();
    EXPECT_TRUE(view->searchBasePanel->isVisible());

    // the grid follows the columns of the repository's schema
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grid->isColumnHidden(data->FieldIndex("id")));
    EXPECT_TRUE(view->grid->isColumnHidden(data->FieldIndex("isactive")));
    // The clubtype column gets the grid's width for 25.
    EXPECT_EQ(view->grid->columnWidth(data->FieldIndex("clubtype")), view->grid->ColumnWidth(25));
    EXPECT_EQ(view->grid->model()->headerData(data->FieldIndex("seq"), Qt::Horizontal), "Código");

    // An empty grid caption falls back to the singular caption. A screen that is not filterable
    // hides the search button and the panel.
    view->InitView("Clube", "", false);
    EXPECT_EQ(page->tabText(page->indexOf(view->abaGrid)), "Clube");
    EXPECT_FALSE(view->searchBtn->isVisible());
    EXPECT_FALSE(view->searchBasePanel->isVisible());
    view->searchBtnClick(); // cannot be opened any more
    EXPECT_FALSE(view->searchBasePanel->isVisible());
}

TEST_F(BaseViewTest, SearchFieldsAreTheVisibleColumnsByTitleWithTheirOperators) {
    view->searchBtn->click();
    // The list shows the visible columns sorted by title. The hidden id and isactive columns are
    // left out.
    EXPECT_EQ(comboTexts(view->searchBasePanel->searchBaseFieldList).join('|'),
              "Clube|Código|Limite|Tipo|Tipo reinício");
    EXPECT_EQ(view->searchBasePanel->searchBaseFieldList->currentIndex(),
              -1); // nothing searched yet
    EXPECT_FALSE(view->searchBasePanel->searchBaseGroupBtns->isVisible());

    struct Case {
        const char* title;
        QWidget* input;
        const char* enabled;
    };
    // A text column enables all nine buttons. A numeric column drops the three text patterns. An
    // enumeration keeps only "=", "!=" and the empty test.
    const Case cases[] = {
        {"Clube", view->searchBasePanel->searchBaseFieldValue, "= != > < >= <= i.. ..t *c* \"\""},
        {"Código", view->searchBasePanel->searchBaseFieldValueNumber, "= != > < >= <= \"\""},
        {"Tipo", view->searchBasePanel->searchBaseFieldValuesCheckCombo, "= != \"\""},
    };
    for (const Case& c : cases) {
        chooseField(*view, c.title);
        QStringList enabled;
        for (QPushButton* button :
             view->searchBasePanel->searchBaseGroupBtns->findChildren<QPushButton*>())
            if (button->isEnabled())
                enabled << button->text();
        EXPECT_EQ(enabled.join(' '), c.enabled) << c.title;
        // Exactly one value input is visible, the one that fits the chosen column's type.
        for (QWidget* input :
             {static_cast<QWidget*>(view->searchBasePanel->searchBaseFieldValue),
              static_cast<QWidget*>(view->searchBasePanel->searchBaseFieldValueNumber),
              static_cast<QWidget*>(view->searchBasePanel->searchBaseFieldValuesCheckCombo)})
            EXPECT_EQ(input->isVisible(), input == c.input) << c.title;
        EXPECT_FALSE(view->searchBasePanel->searchBaseDateGroup->isVisible());
    }
    // The enumeration's choices are the names that SetFieldConditions gave clubtype.
    EXPECT_EQ(listTexts(view->searchBasePanel->searchBaseFieldValuesCheckCombo),
              QStringList({"Cia Aérea", "Banco"}));
}

TEST_F(BaseViewTest, OperatorButtonsSearchWithTheirCaptionAndCondition) {
    struct Case {
        const char* title;
        const char* text;   // for text columns
        double number;      // for numeric columns
        QList<int> checked; // for enumerations
        const char* button;
        const char* caption;
        const char* sql;
        const char* rows;
    };
    // Each case gives the button's caption, the SQL it appends and the rows that remain. The empty
    // test ignores the typed "x". A text "!=" becomes "<>" and an enumeration "!=" becomes "not
    // in".
    const Case cases[] = {
        {"Clube",
         "L",
         0,
         {},
         "i..",
         "Clube inicia com \"L\"",
         "c.name like 'L%'",
         "Latam Pass|Livelo"},
        {"Clube", "es", 0, {}, "..t", "Clube termina com \"es\"", "c.name like '%es'", "Smiles"},
        {"Clube", "a", 0, {}, "*c*", "Clube contém \"a\"", "c.name like '%a%'", "Latam Pass"},
        {"Clube",
         "Livelo",
         0,
         {},
         "!=",
         "Clube difere de \"Livelo\"",
         "c.name <>'Livelo'",
         "Latam Pass|Smiles"},
        {"Clube", "x", 0, {}, "\"\"", "Clube  é vazio", "coalesce(c.name, '') = ''", ""},
        {"Limite", "", 25, {}, ">=", "Limite >= 25", "c.limitemissions >=25", "Latam Pass|Smiles"},
        {"Limite", "", 25, {}, "<", "Limite < 25", "c.limitemissions <25", "Livelo"},
        {"Tipo", "", 0, {1}, "=", "Tipo = [Banco]", "c.clubtype in (1)", "Livelo"},
        {"Tipo",
         "",
         0,
         {0, 1},
         "!=",
         "Tipo difere de [Cia Aérea,Banco]",
         "c.clubtype not in (0,1)",
         ""},
    };
    view->searchBtn->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        chooseField(*view, c.title);
        view->searchBasePanel->searchBaseFieldValue->setText(c.text);
        // All three inputs are filled each round, but only the one that fits the chosen column is
        // read.
        view->searchBasePanel->searchBaseFieldValueNumber->setAsValue(c.number);
        checkEnum(*view, c.checked);
        // The search list is cleared, so each click must produce exactly one search with one
        // filter.
        view->searches.clear();
        operatorButton(*view, c.button)->click();
        ASSERT_EQ(view->searches.size(), 1u);
        ASSERT_EQ(view->searches[0].size(), 1u);
        EXPECT_EQ(view->searches[0][0].caption, c.caption);
        EXPECT_TRUE(data->CommandText().endsWith(
            QStringLiteral("where c.isactive = 1 and %1 order by c.name").arg(c.sql)))
            << data->CommandText().toStdString();
        // The rows come from the three active clubs only.
        EXPECT_EQ(names().join('|'), c.rows);
    }
}

TEST_F(BaseViewTest, TheSearchPanelHandsItsFiltersToWhoeverHoldsIt) {
    QWidget screen;
    auto* panel = new TSearchPanel(&screen, &screen);
    std::vector<std::vector<TFilterProps>> handed;
    // With no screen behind it, the panel passes its filters to Search and stores its values under
    // the name PreferenceOwner returns.
    panel->Search = [&](const std::vector<TFilterProps>& filters) { handed.push_back(filters); };
    panel->PreferenceOwner = [] { return QStringLiteral("TAloneSearch"); };
    panel->LoadFields(data);
    screen.show();
    panel->Open();
    panel->searchBaseFieldList->setCurrentIndex(
        panel->searchBaseFieldList->findText(data->FieldByName("name").DisplayLabel));
    panel->searchBaseFieldValue->setText("Li");
    panel->searchBaseGroupValueStartsBtn->click();
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed[0].size(), 1u);
    EXPECT_EQ(handed[0][0].field, "name");
    // The starts-with button's condition is "like%", and the value has no wildcard of its own.
    EXPECT_EQ(handed[0][0].condition, "like%");
    EXPECT_EQ(handed[0][0].value, "Li");
    EXPECT_EQ(RegistroWin::Read("TAloneSearch", "Search_name_", QString()).toString(), "Li");
    EXPECT_TRUE(names().contains("Smiles")); // the panel alone searches nothing
}

TEST_F(BaseViewTest, SeveralConditionsWaitInThePendingList) {
    MessageRecorder messages;
    view->searchBtn->click();
    // With several conditions, each operator click adds a line to the pending list instead of
    // searching.
    view->searchBasePanel->searchBaseMultiCondition->click();
    EXPECT_TRUE(view->searchBasePanel->searchBaseList->isVisible());

    chooseField(*view, "Clube");
    view->searchBasePanel->searchBaseFieldValue->setText("L");
    operatorButton(*view, "i..")->click();
    view->searchBasePanel->searchBaseFieldValue->setText("Pass");
    QTest::keyClick(view->searchBasePanel->searchBaseFieldValue,
                    Qt::Key_Return); // Enter acts as "="
    chooseField(*view, "Tipo");
    checkEnum(*view, {0});
    operatorButton(*view, "=")->click();
    EXPECT_TRUE(view->searches.empty());
    EXPECT_EQ(listTexts(view->searchBasePanel->searchBaseList),
              QStringList({"Clube inicia com \"L\"", "Clube = \"Pass\"", "Tipo = [Cia Aérea]"}));

    view->searchBasePanel->searchBaseList->setCurrentRow(1);
    // Delete removes the selected line, "Clube = \"Pass\"", leaving two pending filters.
    QTest::keyClick(view->searchBasePanel->searchBaseList, Qt::Key_Delete);
    ASSERT_EQ(view->PendingFilters().size(), 2u);
    view->searchBasePanel->searchBaseSearchBtn->click();
    ASSERT_EQ(view->searches.size(), 1u);
    ASSERT_EQ(view->searches[0].size(), 2u);
    // An enumeration's value is the index of the checked choice, as text.
    EXPECT_EQ(view->searches[0][1].value, "0");
    EXPECT_TRUE(view->searches[0][1].isEnum);
    // Only Latam Pass both starts with "L" and has type 0. Livelo is type 1.
    EXPECT_EQ(names().join('|'), "Latam Pass");

    view->searchBtn->click(); // opening the panel again starts an empty list
    EXPECT_EQ(view->searchBasePanel->searchBaseList->count(), 0);
    view->searchBasePanel->searchBaseSearchBtn->click();
    // An empty list searches without conditions and brings back the three active clubs.
    EXPECT_TRUE(view->searches.back().empty());
    EXPECT_EQ(names().join('|'), "Latam Pass|Livelo|Smiles");
    EXPECT_TRUE(messages.empty());
}

TEST_F(BaseViewTest, EnumerationChoicesAndEmptyChoices) {
    view->searchBtn->click();
    chooseField(*view, "Tipo");
    checkEnum(*view, {});
    operatorButton(*view, "=")->click(); // nothing checked: nothing searched, nothing stored
    EXPECT_TRUE(view->searches.empty());
    // Search_Last is still missing, so the default -1 comes back.
    EXPECT_EQ(RegistroWin::Read("TClubTestView", "Search_Last", -1).toInt(), -1);

    // a multiple choice keeps every check
    TCheckListBox* checks = view->searchBasePanel->searchBaseFieldValuesCheckCombo;
    checks->SetChecked(0, true);
    checks->SetChecked(1, true);
    EXPECT_EQ(checks->CheckedIndexes(), QList<int>({0, 1}));

    // a single choice: checking one clears the others, clearing it checks the others
    chooseField(*view, "Tipo reinício");
    // The EnumHelper list for restarttype has four entries.
    ASSERT_EQ(checks->count(), 4);
    checks->SetChecked(0, true);
    checks->SetChecked(2, true);
    // Checking 2 after 0 leaves only 2 checked.
    EXPECT_EQ(checks->CheckedIndexes(), QList<int>({2}));
    checks->SetChecked(2, false);
    EXPECT_EQ(checks->CheckedIndexes(), QList<int>({0, 1, 3}));
}

TEST_F(BaseViewTest, PreferencesBelongToOneScreen) {
    view->searchBtn->click();
    view->searchBasePanel->searchBaseMultiCondition->click();
    view->searchBasePanel->searchBaseMultiCondition
        ->click(); // stored as unticked, then ticked again below
    view->searchBasePanel->searchBaseMultiCondition->click();
    chooseField(*view, "Tipo");
    checkEnum(*view, {1});
    operatorButton(*view, "=")->click();
    chooseField(*view, "Limite");
    view->searchBasePanel->searchBaseFieldValueNumber->setAsValue(12);
    operatorButton(*view, ">")->click();
    chooseField(*view, "Clube");
    view->searchBasePanel->searchBaseFieldValue->setText("Ana");
    operatorButton(*view, "=")->click();
    // Each value is stored under "Search_<field>_" for the screen's class name.
    EXPECT_EQ(RegistroWin::Read("TClubTestView", "Search_name_", QString()).toString(), "Ana");
    EXPECT_EQ(RegistroWin::Read("TClubTestView", "Search_clubtype_", QString()).toString(), "1");
    EXPECT_EQ(RegistroWin::Read("TClubTestView", "Search_limitemissions_", 0.0).toDouble(), 12);

    // A second screen with the same class name restores the choice of several conditions, the last
    // field, its text, the checked type and the number.
    TTestView* same = another("TClubTestView");
    EXPECT_TRUE(same->searchBasePanel->searchBaseMultiCondition->isChecked());
    same->searchBtn->click();
    EXPECT_EQ(same->searchBasePanel->searchBaseFieldList->currentText(), "Clube");
    EXPECT_EQ(same->searchBasePanel->searchBaseFieldValue->text(), "Ana");
    chooseField(*same, "Tipo");
    EXPECT_EQ(same->searchBasePanel->searchBaseFieldValuesCheckCombo->CheckedIndexes(),
              QList<int>({1}));
    chooseField(*same, "Limite");
    EXPECT_EQ(same->searchBasePanel->searchBaseFieldValueNumber->AsInteger(), 12);

    // A screen with another class name starts blank.
    TTestView* other = another("TOtherClubView");
    EXPECT_FALSE(other->searchBasePanel->searchBaseMultiCondition->isChecked());
    other->searchBtn->click();
    EXPECT_EQ(other->searchBasePanel->searchBaseFieldList->currentIndex(), -1);
    EXPECT_FALSE(other->searchBasePanel->searchBaseGroupBtns->isVisible());
    chooseField(*other, "Clube");
    EXPECT_EQ(other->searchBasePanel->searchBaseFieldValue->text(), "");
}

TEST_F(BaseViewTest, SearchErrorsReachTheUserAndKeepTheRows) {
    MessageRecorder messages;
    // This screen has no repository, so its searchEvent is unset.
    TTestView silent("TSilentView", data, nullptr); // a screen without a search handler
    silent.resize(800, 500);
    silent.show();
    silent.InitView("Clube", "", true);
    silent.searchBtn->click();
    chooseField(silent, "Clube");
    operatorButton(silent, "=")->click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Error);
    // The search ends in a single Error message naming searchEvent.
    EXPECT_EQ(messages.last().text, "searchEvent não implementado");
}

TEST_F(BaseViewTest, QuickFiltersOnCellsComeAndGoOneByOne) {
    StrictModelTester tester(data);
    const int latam = rowOf("Latam Pass");
    ASSERT_GE(latam, 0);
    // Each trigger of Filtrar1 adds a filter on the current cell's column and a button for it. The
    // row is looked up again on each round, because the filter narrows the rows.
    for (const char* column : {"clubtype", "limitemissions", "name"}) {
        view->grid->setCurrentIndex(data->index(rowOf("Latam Pass"), data->FieldIndex(column)));
        view->Filtrar1->trigger();
    }
    const std::vector<QPushButton*> buttons = view->QuickFilterButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->text(), "Tipo = Cia Aérea");
    EXPECT_EQ(buttons[1]->toolTip(), "Limite = 25");
    // a button takes its caption whole: 94 × 30 at the least, wider for a longer caption
    EXPECT_EQ(buttons[1]->size(), QSize(94, 30));
    EXPECT_EQ(buttons[2]->text(), "Clube = Latam Pass");
    EXPECT_GE(buttons[2]->width(),
              buttons[2]->fontMetrics().horizontalAdvance("Clube = Latam Pass"));
    EXPECT_EQ(buttons[2]->height(), 30);
    EXPECT_TRUE(view->filterOptionsPanel->isVisible());
    // The filters are joined with " and ", each with its own leading blank. The enumeration keeps
    // its index 0, and the text is quoted.
    EXPECT_EQ(data->Filter(), " clubtype = 0 and  limitemissions = 25 and  name = 'Latam Pass'");
    EXPECT_EQ(names().join('|'), "Latam Pass");

    // Clicking a button drops its filter and applies the ones that remain.
    buttons[1]->click();
    EXPECT_EQ(data->Filter(), " clubtype = 0 and  name = 'Latam Pass'");
    EXPECT_TRUE(data->Filtered());
    ASSERT_EQ(view->QuickFilterButtons().size(), 2u);
    // After the removal, index 1 is the name filter, whose value keeps its quotes.
    EXPECT_EQ(view->filters[1].value, "'Latam Pass'");

    view->Limparfiltros1->trigger(); // the buttons stay and come back on the next click
    EXPECT_FALSE(data->Filtered());
    EXPECT_EQ(data->Filter(), "");
    // With no filter, the three active clubs return.
    EXPECT_EQ(data->Count(), 3);
    EXPECT_EQ(view->QuickFilterButtons().size(), 2u);
    // After the clear, clicking the name button still drops the name filter and applies the rest,
    // " clubtype = 0".
    view->QuickFilterButtons()[1]->click();
    EXPECT_EQ(data->Filter(), " clubtype = 0");
    EXPECT_EQ(names().join('|'), "Latam Pass|Smiles");

    view->QuickFilterButtons()[0]->click();
    EXPECT_FALSE(data->Filtered());
    EXPECT_EQ(data->Count(), 3);
    // Removing the last filter hides the filter options panel.
    EXPECT_FALSE(view->filterOptionsPanel->isVisible());
}

TEST_F(BaseViewTest, TheMenuOfASecondaryGridFiltersThatGrid) {
    std::unique_ptr<TBaseData> detail =
        context().NewClientOOP("select id, name from club order by name");
    TDataGrid secondary;
    secondary.SetDataSet(detail.get());
    // A context-menu request from the secondary grid makes the next menu action act on that grid.
    view->AttachContextMenu(&secondary);
    secondary.setCurrentIndex(detail->index(1, 1)); // Antigo, Latam Pass, ...
    emit secondary.customContextMenuRequested(QPoint(4, 4));
    // The menu is hidden so that the action runs as it would after a choice from the menu.
    view->contextMenu->hide();
    view->Filtrar1->trigger();
    EXPECT_EQ(detail->Filter(), " name = 'Latam Pass'");
    EXPECT_EQ(detail->Count(), 1);
    EXPECT_TRUE(view->filters.empty()); // the main grid's quick filters are untouched
    EXPECT_FALSE(data->Filtered());

    view->Filtrar1->trigger(); // without the menu, the items act on the main grid
    EXPECT_EQ(view->filters.size(), 1u);
}

// Answers the "save as" question in place of the file dialog and keeps what was asked.
class SaveFileAnswer {
public:
    explicit SaveFileAnswer(const QString& answer) {
        m_previous =
            SetSaveFileHandler([this, answer](QWidget*, const QString& caption,
                                              const QString& proposed, const QString& filter) {
                // asked holds the caption, the proposed path and the filter, in that order.
                asked = {caption, proposed, filter};
                return answer;
            });
    }
    ~SaveFileAnswer() { SetSaveFileHandler(std::move(m_previous)); }
    QStringList asked;

private:
    TSaveFileHandler m_previous;
};

TEST_F(BaseViewTest, TheGridGoesToASpreadsheetAsItIsShown) {
    MessageRecorder messages;
    QHeaderView* header = view->grid->horizontalHeader();
    // Name becomes the first visible column, so the export must follow the visual order and not
    // the dataset's order.
    header->moveSection(header->visualIndex(data->FieldIndex("name")), 0);
    clickTitle("name");
    // In name order, the second row is Livelo, a bank club of type 1.
    data->Next();
    view->grid->setCurrentIndex(data->index(data->CurrentRow(), data->FieldIndex("clubtype")));
    view->Filtrar1->trigger(); // Livelo's type: the bank clubs remain
    context().SqlExec("insert into club (id, name, clubtype, isactive) values "
                      "('c5', 'Esfera', 1, 1)");
    context().Transacao()->commit();
    data->Refresh(); // the filter and the order stay

    // The expected titles and columns follow the header's visual order and skip hidden columns.
    QStringList titles;
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!view->grid->isColumnHidden(column)) {
            titles << data->Field(column).DisplayLabel;
            columns << column;
        }
    }
    ASSERT_EQ(titles.first(), data->FieldByName("name").DisplayLabel);
    ASSERT_FALSE(columns.contains(data->FieldIndex("id")));

    // The path has no extension, and the test reads the file at path plus ".csv".
    const QString path = programFolder() + "exportado";
    SaveFileAnswer answer(path);
    view->Exportarplanilha1->trigger();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    ASSERT_EQ(answer.asked.size(), 3);
    EXPECT_EQ(answer.asked[0], "Exportar para planilha (CSV)");
    // The proposed name is the grid caption followed by today's date.
    EXPECT_EQ(QFileInfo(answer.asked[1]).fileName(),
              "Clubes " + QDate::currentDate().toString("yyyy-MM-dd") + ".csv");
    EXPECT_EQ(answer.asked[2], "Planilha CSV (*.csv)");

    QList<QStringList> expected = {titles};
    for (int row = 0; row < data->Count(); ++row) {
        QStringList fields;
        for (int column : columns)
            fields << data->DisplayText(row, column);
        expected << fields;
    }
    // The bank clubs, Esfera and Livelo, remain in name order.
    ASSERT_EQ(data->Count(), 2);
    EXPECT_EQ(expected[1].first(), "Esfera");
    EXPECT_EQ(expected[2].first(), "Livelo");
    // The file must equal the title row plus each row's displayed text, read as semicolon CSV.
    EXPECT_EQ(ReadSemicolonCsv(ReadBytes(path + ".csv")), expected);
}

TEST_F(BaseViewTest, GivingUpTheSpreadsheetWritesNothing) {
    MessageRecorder messages;
    SaveFileAnswer answer{QString()};
    view->Exportarplanilha1->trigger();
    EXPECT_EQ(answer.asked.size(), 3);
    EXPECT_TRUE(messages.empty());
    // No file was written and no message was shown.
    EXPECT_TRUE(QDir(programFolder()).entryList({"*.csv"}).isEmpty());
}

TEST_F(BaseViewTest, TitleClicksSortAndShiftClicksAddColumns) {
    StrictModelTester tester(data);
    clickTitle("name");
    // The index name is "IDX$", then A or D for the direction, then the field name in upper case.
    EXPECT_EQ(data->IndexName(), "IDX$ANAME");
    EXPECT_EQ(names().join('|'), "Latam Pass|Livelo|Smiles");
    data->Last();
    clickTitle("limitemissions"); // the direction alternates per dataset: descending
    EXPECT_EQ(data->IndexName(), "IDX$DLIMITEMISSIONS");
    EXPECT_EQ(data->RecNo(), 1);
    EXPECT_FALSE(view->grid->Header()->IsBold(data->FieldIndex("name")));
    EXPECT_TRUE(view->grid->Header()->IsBold(data->FieldIndex("limitemissions")));

    clickTitle("name", Qt::ShiftModifier); // appended, direction kept
    EXPECT_EQ(data->IndexFieldNames(), "LIMITEMISSIONS;NAME");
    EXPECT_TRUE(data->IndexDescending());
    EXPECT_TRUE(data->IndexName().startsWith("IDX$D"));
    // Both columns are descending. Smiles and Latam Pass share 25, so name breaks the tie, and
    // Livelo, with 0, comes last.
    EXPECT_EQ(names().join('|'), "Smiles|Latam Pass|Livelo");
    EXPECT_TRUE(view->grid->Header()->IsBold(data->FieldIndex("name")));
    EXPECT_TRUE(view->grid->Header()->IsBold(data->FieldIndex("limitemissions")));

    clickTitle("limitemissions", Qt::ShiftModifier); // already there: the other direction
    EXPECT_EQ(data->IndexFieldNames(), "LIMITEMISSIONS;NAME");
    EXPECT_FALSE(data->IndexDescending());
    EXPECT_TRUE(data->IndexName().startsWith("IDX$A"));
    // Ascending on both columns: Livelo with 0, then Latam Pass and Smiles.
    EXPECT_EQ(names().join('|'), "Livelo|Latam Pass|Smiles");

    // reopening drops the order; Shift then starts a new one ascending
    view->searchBaseSearchBtnClick();
    EXPECT_EQ(data->IndexName(), "");
    EXPECT_FALSE(view->grid->Header()->IsBold(data->FieldIndex("name")));
    // Holding Shift on the screen sets vShiftClick, and releasing it clears it.
    QTest::keyPress(view.get(), Qt::Key_Shift);
    EXPECT_TRUE(view->vShiftClick);
    QTest::keyRelease(view.get(), Qt::Key_Shift);
    EXPECT_FALSE(view->vShiftClick);
    // The flag is set by hand to show that, with no index in place, a Shift click starts a new
    // ascending index.
    view->vShiftClick = true;
    view->gridTitleClick(data->FieldIndex("name"));
    EXPECT_EQ(data->IndexName(), "IDX$ANAME");
    EXPECT_FALSE(view->vShiftClick); // cleared after each title click
}

TEST_F(BaseViewTest, RecordButtonsOpenTheEditPageAndRemoveAfterConfirmation) {
    MessageRecorder messages;
    QTabWidget* page = view->page;
    const int edit = page->indexOf(view->abaCadastro);

    // Add opens the edit page titled "Cadastro de" plus the singular caption, and records a load
    // with isNew true.
    view->addBtn->click();
    EXPECT_EQ(page->currentWidget(), view->abaCadastro);
    EXPECT_EQ(page->tabText(edit), "Cadastro de Clube");
    view->saveError = "Nome obrigatório";
    view->saveBtn->click(); // a failed post stays on the edit page
    EXPECT_EQ(page->currentWidget(), view->abaCadastro);
    EXPECT_EQ(messages.last().text, "Nome obrigatório");
    view->saveError.clear();
    // A successful save returns to the grid and hides the edit page again.
    view->saveBtn->click();
    EXPECT_EQ(page->currentWidget(), view->abaGrid);
    EXPECT_FALSE(page->isTabVisible(edit));

    // Update opens the same page titled "Alteração de" and records a load with isNew false.
    view->updateBtn->click();
    EXPECT_EQ(page->tabText(edit), "Alteração de Clube");
    EXPECT_EQ(view->loads, std::vector<bool>({true, false}));
    messages.clear();
    view->removeBtn->click(); // only from the grid page
    EXPECT_TRUE(messages.empty());
    page->setCurrentWidget(view->abaGrid);

    // The recorder refuses the confirmation until setConfirmAnswer(true), so the first removal is
    // skipped.
    view->removeBtn->click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Confirm);
    // the question names the record: its name column, as the grid shows it
    EXPECT_EQ(messages.last().text, "Deseja mesmo excluir o registro?\n\nClube: Latam Pass");
    EXPECT_EQ(view->removes, 0);
    messages.setConfirmAnswer(true);
    view->removeBtn->click();
    EXPECT_EQ(view->removes, 1);

    context().SqlExec("insert into club (id, name) values ('c5', 'Esfera')");
    context().Transacao()->commit();
    view->refreshBtn->click();
    // RemoveRecord here only counts, so the three clubs plus Esfera make four rows.
    EXPECT_EQ(data->Count(), 4);

    data->filterStr("name = 'nenhum'"); // no current row: nothing to change or remove
    messages.clear();
    view->updateBtn->click();
    view->removeBtn->click();
    EXPECT_EQ(view->loads.size(), 2u);
    EXPECT_TRUE(messages.empty());
}

// Date, time and timestamp columns of a table of trips.
class BaseViewDatesTest : public BaseViewTest {
protected:
    void SetUp() override {
        BaseViewTest::SetUp();
        // The club view goes first, because its search handler points at the repository about to
        // be replaced.
        view.reset();
        TBaseContext& db = context();
        db.SqlExec("create table trip (id varchar(36), name varchar(30), leaves date, arrives "
                   "timestamp, boarding time)");
        db.Transacao()->commit();
        for (const char* trip : {"'t1', 'Ida', '2024-01-10', '2024-01-10 18:30:00', '07:00:00'",
                                 "'t2', 'Volta', '2024-02-20', '2024-02-21 06:00:00', "
                                 "'22:15:00'"})
            db.SqlExec(QStringLiteral("insert into trip values (%1)").arg(trip));
        db.Transacao()->commit();
        // The trip search has no where of its own, so each condition follows "where" directly.
        repo = std::make_unique<TSearchRepo>(
            "trip", "t", "t.id, t.name, t.leaves, t.arrives, t.boarding", "", "t.name");
        data = repo->SearchBase({});
        data->MakeTitles({"leaves=Partida", "arrives=Chegada", "boarding=Embarque"});
        view = openView("TTripTestView");
        view->searchBtn->click();
    }
};

TEST_F(BaseViewDatesTest, PeriodsAndSingleDatesBecomeConditions) {
    chooseField(*view, "Partida");
    EXPECT_TRUE(view->searchBasePanel->searchBaseDateGroup->isVisible());
    EXPECT_FALSE(view->searchBasePanel->searchBaseValueGroup->isVisible());
    // A date column starts as a period, with a second date and ">" disabled.
    EXPECT_TRUE(
        view->searchBasePanel->searchBaseIsPeriod->isChecked()); // a period unless told otherwise
    EXPECT_TRUE(view->searchBasePanel->searchBaseFieldValue2->isVisible());
    EXPECT_FALSE(view->searchBasePanel->searchBaseGroupValueGreaterBtn->isEnabled());
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    // The first date defaults to today.
    EXPECT_EQ(view->searchBasePanel->searchBaseFieldValue1->text(), today);

    view->searchBasePanel->searchBaseFieldValue1->setText("01/01/2024");
    view->searchBasePanel->searchBaseFieldValue2->setText("31/01/2024");
    // A period becomes ">=" on the first date and "<=" on the second, and the caption joins the
    // dates with "-".
    operatorButton(*view, "=")->click();
    ASSERT_EQ(view->searches.size(), 1u);
    EXPECT_EQ(view->searches[0][0].caption, "Partida = 01/01/2024-31/01/2024");
    EXPECT_TRUE(data->CommandText().contains(
        "where t.leaves >= '2024-01-01' and t.leaves <= '2024-01-31' order by"))
        << data->CommandText().toStdString();
    // Only "Ida" leaves in January.
    EXPECT_EQ(data->Count(), 1);

    // Turning off the period hides the second date and enables ">".
    view->searchBasePanel->searchBaseIsPeriod->click();
    EXPECT_FALSE(view->searchBasePanel->searchBaseFieldValue2->isVisible());
    EXPECT_TRUE(view->searchBasePanel->searchBaseGroupValueGreaterBtn->isEnabled());
    operatorButton(*view, ">")->click();
    EXPECT_EQ(view->searches.back()[0].caption, "Partida > 01/01/2024");
    EXPECT_TRUE(data->CommandText().contains("where t.leaves > '2024-01-01' order by"));
    // Both trips leave after 1 January.
    EXPECT_EQ(data->Count(), 2);
    // The period choice and the first date are stored per field, as Search_leaves_IsPeriod and
    // Search_leaves_1.
    EXPECT_FALSE(RegistroWin::Read("TTripTestView", "Search_leaves_IsPeriod", true).toBool());
    EXPECT_EQ(RegistroWin::Read("TTripTestView", "Search_leaves_1", QString()).toString(),
              "01/01/2024");

    chooseField(*view, "Chegada");
    // Only a timestamp column offers the date-and-hour choice.
    EXPECT_TRUE(view->searchBasePanel->searchBaseIsDateAndHour->isVisible());
    view->searchBasePanel->searchBaseFieldValue1->setText("21/02/2024");
    view->searchBasePanel->searchBaseIsPeriod->setChecked(false);
    view->searchBaseIsPeriodClick();
    view->searchBasePanel->searchBaseIsDateAndHour->click();
    // Turning on date and hour adds 00:00:00 to the date that was typed.
    EXPECT_EQ(view->searchBasePanel->searchBaseFieldValue1->text(), "21/02/2024 00:00:00");
    view->searchBasePanel->searchBaseFieldValue1->setText("21/02/2024 06:00:00");
    operatorButton(*view, "=")->click();
    EXPECT_TRUE(data->CommandText().contains("t.arrives = '2024-02-21 06:00:00'"));
    EXPECT_EQ(names().join('|'), "Volta");

    chooseField(*view, "Embarque");
    EXPECT_FALSE(view->searchBasePanel->searchBaseIsDateAndHour->isVisible());
    // A time column gets TimeMask and no date-and-hour choice.
    EXPECT_EQ(view->searchBasePanel->searchBaseFieldValue1->inputMask(), TBaseView::TimeMask);
}

TEST_F(BaseViewDatesTest, InvalidDatesAndTimeColumnsAreRefused) {
    MessageRecorder messages;
    chooseField(*view, "Partida");
    struct Case {
        const char* first;
        const char* second;
        const char* message;
    };
    // Each case has an invalid first date, an invalid second date, or a first date cut short by
    // the mask. The message names the date that fails.
    const Case cases[] = {
        {"31/02/2024", "01/03/2024", "Data 1 inválida"},
        {"01/02/2024", "01/13/2024", "Data 2 inválida"},
        {"01/02/20", "01/03/2024", "Data 1 inválida"}, // the mask wants the whole year
    };
    for (const Case& c : cases) {
        messages.clear();
        view->searchBasePanel->searchBaseFieldValue1->setText(c.first);
        view->searchBasePanel->searchBaseFieldValue2->setText(c.second);
        operatorButton(*view, "=")->click();
        ASSERT_EQ(messages.messages().size(), 1) << c.message;
        EXPECT_EQ(messages.last().kind, TMessageKind::Error);
        EXPECT_EQ(messages.last().text, c.message);
    }
    // No invalid case reached the search handler.
    EXPECT_TRUE(view->searches.empty());

    messages.clear();
    chooseField(*view, "Embarque");
    view->searchBasePanel->searchBaseFieldValue1->setText("07:00");
    view->searchBasePanel->searchBaseFieldValue2->setText("08:00");
    operatorButton(*view, "=")->click();
    // A period on a time column is refused with a single error message.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text, "Conversao ftTime não implementada");
    EXPECT_EQ(data->Count(), 2); // the grid keeps its rows
}

} // namespace
