/*
 * Checks two parts of database setup: splitting an SQL script into its statements, and refusing to
 * create a database file. The script test relies on a single Split call. The creation test relies
 * on the fixture's program folder.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/database/DatabaseSchema.h"
#include "data/database/SqlScript.h"

#include <QFile>

namespace {

// The script hides semicolons inside a string default, a block comment and quoted literals, and
// switches the terminator to ^ around a procedure body. Only real terminators may split it. The
// two set term lines and the trailing comment give no statement, which leaves four.
TEST(DatabaseSchemaTest, SplitsScriptsAtTheirTerminators) {
    const QString script = "-- tables\ncreate table a (x varchar(10) default ';');\n"
                           "/* a comment; with a semicolon */\ninsert into a values ('--;');\n"
                           "set term ^ ;\n"
                           "create procedure p as\nbegin\n  insert into a values (';');\nend^\n"
                           "set term ; ^\n"
                           "commit;\n-- trailing comment\n";
    const QStringList statements = SqlScript::Split(script);
    ASSERT_EQ(statements.size(), 4);
    // A leading line comment stays with the statement after it, and the terminator itself is
    // dropped from the text.
    EXPECT_EQ(statements[0], "-- tables\ncreate table a (x varchar(10) default ';')");
    EXPECT_EQ(statements[1], "/* a comment; with a semicolon */\ninsert into a values ('--;')");
    // Inside the set term block the inner semicolon is kept and the statement ends at ^.
    EXPECT_EQ(statements[2], "create procedure p as\nbegin\n  insert into a values (';');\nend");
    EXPECT_EQ(statements[3], "commit");
}

using CreateDatabaseTest = FolderTest;

TEST_F(CreateDatabaseTest, RefusesAnExistingFileOrAFolderItCannotWrite) {
    const QString existing = programFolder() + "existing.fdb";
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    // The refused creation must throw before touching the file, which the check on the unchanged
    // content below confirms.
    try {
        DatabaseSchema::CreateDatabase(existing);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains("já existe")) << e.message().toStdString();
    }
    EXPECT_EQ(ReadTextFile(existing), "not a database");
    // A path under folders that do not exist must also throw rather than create anything.
    EXPECT_THROW(DatabaseSchema::CreateDatabase(programFolder() + "no/such/folder/x.fdb"),
                 Exception);
}

} // namespace
