/*
 * Checks the reflection layer built by KESTRAM_CLASS and KESTRAM_PROPERTIES: property tables in
 * declaration order with inherited ones first, each flagged published or public and carrying
 * parsed SQL attributes. TConverterSQL turns an object's published properties into SQL literals
 * and statements. THelperRtti copies values between objects and from a dataset row into a new
 * object. The failure messages of these helpers are checked as well.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseData.h"
#include "data/HelperRtti.h"

namespace {

// A small entity and its model, declared the way the program's entities are.
class TSample : public TObject {
    KESTRAM_CLASS(TSample)
public:
    QString id;
    int seq = 0;
    QString name;
    QString clubId;
    double amount = 0;
    qint16 kind = 0;
    TDateTime createdAt;
    TDate birthDate;
    TTime alarm;
    bool active = false;
    QStringList notes;
};

// clubName is declared PUBLIC below, so it can be read from rows and copied between objects but is
// never written into SQL.
class TSampleModel : public TSample {
    KESTRAM_CLASS(TSampleModel)
public:
    QString clubName;
};

// With no default constructor, CreateObject cannot build this class.
class TNoDefault : public TObject {
    KESTRAM_CLASS(TNoDefault)
public:
    explicit TNoDefault(int value) : value(value) {}
    int value;
};

} // namespace

// clubId carries "isFK=true", which decides how a blank value is written.
KESTRAM_PROPERTIES(TSample, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(clubId, "isFK=true"), PUBLISHED(amount), PUBLISHED(kind),
                   PUBLISHED(createdAt), PUBLISHED(birthDate), PUBLISHED(alarm), PUBLISHED(active),
                   PUBLISHED(notes))
KESTRAM_PROPERTIES(TSampleModel, TSample, PUBLIC(clubName))
KESTRAM_PROPERTIES(TNoDefault, TObject, PUBLISHED(value))

namespace {

// clubId holds only spaces, which the converter writes as null because it is a foreign key.
// clubName is set to show that it never reaches the SQL.
TSampleModel sample() {
    TSampleModel model;
    model.id = "9b2c";
    model.seq = 42;
    model.name = "D'Ávila";
    model.clubId = "   ";
    model.amount = 1234.5;
    model.kind = 2;
    model.createdAt = TDateTime::fromDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    model.birthDate = TDate(TDateTime::fromDate(QDate(1990, 12, 31)));
    model.alarm = TTime(TDateTime::fromTime(QTime(6, 30)));
    model.active = true;
    model.notes = {"um", "dois"};
    model.clubName = "not written";
    return model;
}

TEST(MappingTest, PropertyTablesFollowDeclarationOrderAndInheritance) {
    const TClassInfo& info = TSampleModel::StaticClassInfo();
    QStringList names, types;
    for (const TPropertyInfo& property : info.Properties()) {
        // A public property is marked with * so the joined text shows both its order and its flag.
        names << property.name + (property.published ? "" : "*");
        types << property.typeName;
    }
    EXPECT_EQ(names.join(','),
              "id,seq,name,clubId,amount,kind,createdAt,birthDate,alarm,active,notes,clubName*");
    // C++ types are reported by these names: QString as string, int as Integer, qint16 as
    // SmallInt, QStringList as TStrings.
    EXPECT_EQ(types.join(','), "string,Integer,string,string,Double,SmallInt,TDateTime,TDate,TTime,"
                               "Boolean,TStrings,string");
    // FindProperty ignores case.
    EXPECT_TRUE(info.FindProperty("CLUBID")->sqlAttributes.FisFK);
    EXPECT_FALSE(info.FindProperty("name")->sqlAttributes.FisFK);
    EXPECT_EQ(info.ClassName(), "TSampleModel");
    EXPECT_TRUE(info.InheritsFrom(TSample::StaticClassInfo()));
}

TEST(MappingTest, SqlAttributesAreParsedFromTheirText) {
    // Keys are trimmed and compared without case, and only the word true sets a flag, so "yes"
    // leaves it false. A size that is not a number reads 0.
    const std::tuple<const char*, bool, bool, int> cases[] = {
        {"isFK=true", false, true, 0},
        {"isPK=TRUE;size=36", true, false, 36},
        {"isFK=yes;size=x", false, false, 0},
        {"", false, false, 0},
        {" isfk = true ; ispk=true ", true, true, 0},
    };
    for (const auto& [text, pk, fk, size] : cases) {
        const TSqlCustomAttributeRecord props = TSqlCustomAttribute(text).Props();
        EXPECT_EQ(props.FisPK, pk) << text;
        EXPECT_EQ(props.FisFK, fk) << text;
        EXPECT_EQ(props.Fsize, size) << text;
    }
}

TEST(MappingTest, UpdateOrInsertWritesEveryPublishedPropertyAsALiteral) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TSampleModel model = sample();
    TConverterSQL converter("sample", {"id"});
    // The apostrophe is doubled and the blank foreign key becomes null. The amount keeps a dot
    // despite the Brazilian locale, dates are ISO, the boolean is 1, and the list is its lines
    // each ending in a newline. The key list gives matching (id), and the public clubName is left
    // out.
    EXPECT_EQ(converter.Data(model).SQLUpdateOrInsert(),
              "update or insert into sample (id, seq, name, clubId, amount, kind, createdAt, "
              "birthDate, alarm, active, "
              "notes) values ('9b2c', 42, 'D''Ávila', null, 1234.5, 2, '2024-03-05 07:08:09', "
              "'1990-12-31', '06:30:00', "
              "1, 'um\ndois\n') matching (id)");
    // The delete uses the key value of the object last passed to Data.
    EXPECT_EQ(converter.SQLDelete(), "delete from sample where id = '9b2c'");

    model.clubId = "c1";
    model.name = "   ";
    model.createdAt = TDateTime();
    model.birthDate = TDate();
    model.alarm = TTime();
    model.active = false;
    // Prepare fills FieldsInSql without building a statement. Empty date-time and date values give
    // null, but an empty time gives '00:00:00'. Spaces in name are kept, since only a foreign key
    // turns blank into null.
    converter.Data(model).Prepare();
    const QStringList expected{
        "id='9b2c'",        "seq=42",   "name='   '",        "clubId='c1'",
        "amount=1234.5",    "kind=2",   "createdAt=null",    "birthDate=null",
        "alarm='00:00:00'", "active=0", "notes='um\ndois\n'"};
    EXPECT_EQ(converter.FieldsInSql(), expected);
}

TEST(MappingTest, PropertyValuesRoundTripThroughObjects) {
    const TSampleModel source = sample();
    const std::vector<TPropFieldValue> values = THelperRtti::GetPropValues(&source);
    // Twelve values: the eleven published properties plus the public clubName at index 11.
    ASSERT_EQ(values.size(), 12u);
    EXPECT_EQ(values[10].typeName, "string"); // a list of lines travels as its text
    EXPECT_EQ(values[10].AsString(), "um\ndois\n");
    EXPECT_FALSE(values[11].isPublished);
    EXPECT_TRUE(values[3].propsSql.FisFK);

    TSampleModel target;
    THelperRtti::SetPropValues(&target, values);
    EXPECT_EQ(target.name, source.name);
    EXPECT_EQ(target.seq, 42);
    EXPECT_EQ(target.kind, 2);
    EXPECT_EQ(target.amount, 1234.5);
    EXPECT_EQ(target.createdAt, source.createdAt);
    EXPECT_EQ(target.alarm, source.alarm);
    EXPECT_TRUE(target.active);
    EXPECT_EQ(target.notes, QStringList({"um", "dois"}));
    // The target started with an empty clubName, so public values are copied as well.
    EXPECT_EQ(target.clubName, "not written");

    // Reading from the class info alone yields default values: seq reads 0.
    const auto defaults = THelperRtti::GetPropValues(&TSample::StaticClassInfo());
    EXPECT_EQ(defaults[1].AsInteger(), 0);
}

TEST(MappingTest, FailuresCarryTheirMessages) {
    // Returns the caught Exception's message, or an empty text when the call does not throw.
    const auto messageOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const Exception& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(messageOf([] { THelperRtti::CreateObject(&TNoDefault::StaticClassInfo()); }),
              "nil instance");
    EXPECT_EQ(messageOf([] { THelperRtti::GetPropValues(static_cast<const TObject*>(nullptr)); }),
              "Source not Assigned");
    EXPECT_EQ(messageOf([] { THelperRtti::SetPropValues(nullptr, {}); }), "Obj not Assigned");
    // A null class info gives nullptr rather than an Exception.
    EXPECT_EQ(THelperRtti::CreateObject(nullptr), nullptr);
}

class MappingRowTest : public DatabaseTest {};

TEST_F(MappingRowTest, ReadsTheCurrentRowIntoPublishedAndPublicProperties) {
    // Column names match properties regardless of case (SEQ, createdat), the public clubName is
    // filled, and an unknown column is ignored.
    auto rows = context().NewClientOOP("select 'x1' as id, 7 as SEQ, 'Ana' as name, cast(12.25 as "
                                       "numeric(15,2)) as amount, 3 as kind, "
                                       "timestamp '2024-01-02 03:04:05' as createdat, date "
                                       "'2000-02-29' as birthdate, 'Clube' as clubname, "
                                       "'extra' as unknown_column from rdb$database");
    auto model = THelperRtti::DataSetRowToObject<TSampleModel>(rows.get());
    EXPECT_EQ(model->id, "x1");
    EXPECT_EQ(model->seq, 7);
    EXPECT_EQ(model->name, "Ana");
    EXPECT_EQ(model->amount, 12.25);
    EXPECT_EQ(model->kind, 3);
    EXPECT_EQ(model->createdAt.toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(model->birthDate.date(), QDate(2000, 2, 29));
    EXPECT_EQ(model->clubName, "Clube");
    EXPECT_FALSE(model->active); // Booleans are not read from rows
}

TEST_F(MappingRowTest, AClosedOrMissingDatasetGivesDefaults) {
    // An empty statement gives a closed dataset, which yields a default object. A null dataset
    // throws instead.
    auto closed = context().NewClientOOP(QString());
    EXPECT_EQ(THelperRtti::DataSetRowToObject<TSampleModel>(closed.get())->seq, 0);
    EXPECT_THROW(THelperRtti::DataSetRowToObject(&TSampleModel::StaticClassInfo(), nullptr),
                 Exception);
}

} // namespace
