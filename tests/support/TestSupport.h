#pragma once

#include "data/BaseContext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// readable QString values in test failures
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Test environment: pt_BR locale, a temporary program folder (ini file, logs) and a fresh
// copy of the template database, attached through the program's shared context.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shared context, connected to this test's database.
    TBaseContext& context();
    const QString& databasePath() const { return m_databasePath; }
    QString programFolder() const { return m_folder.path() + '/'; }
    // Another fresh copy of the template, for tests that need a second database.
    QString freshDatabase(const QString& name);
    // Writes the program's ini file.
    void writeIni(const QString& text);
    // Runs a statement on the shared context and commits it.
    void exec(const QString& sql);

private:
    QTemporaryDir m_folder;
    QString m_databasePath;
};

// Tests that need no database: pt_BR locale and a temporary program folder.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString programFolder() const { return m_folder.path() + '/'; }
    void writeIni(const QString& text);

private:
    QTemporaryDir m_folder;
};

// The database made from the program's schema once per schema, shared by every test run.
QString TemplateDatabase();

// The check scripts of db/checks, and the cases of one that do not hold on a database: each
// select of a script lists its failing cases, so every row a select returns is a failure.
std::vector<QString> SchemaCheckScripts();
QStringList SchemaCheckFailures(TBaseContext& db, const QString& script);

// Reads a text file whole; empty when missing.
QString ReadTextFile(const QString& path);
QByteArray ReadBytes(const QString& path);

// Reads a spreadsheet file as a spreadsheet does: a UTF-8 byte-order mark first, ";" between
// fields, CR LF between lines, and fields in double quotes that may hold anything, with "" for
// one quote. Raises nothing: a malformed file gives whatever fields it has.
QList<QStringList> ReadSemicolonCsv(const QByteArray& bytes);

class QAbstractItemModel;
class QAbstractItemModelTester;

// QAbstractItemModelTester whose findings fail the running test instead of scrolling by as
// warnings.
class StrictModelTester {
public:
    explicit StrictModelTester(QAbstractItemModel* model);
    ~StrictModelTester();
    StrictModelTester(const StrictModelTester&) = delete;
    StrictModelTester& operator=(const StrictModelTester&) = delete;

private:
    QAbstractItemModelTester* m_tester;
};
