/*
 * Splits SQL script text into statements the way isql does, and runs a list of statements in one
 * committed transaction. Split scans character by character, copying quoted texts and comments
 * whole so that a terminator inside them is just text. It also handles set term lines where a
 * statement begins.
 */
#include "SqlScript.h"

#include "data/firebird/FbConnection.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"

#include <QRegularExpression>

QStringList SqlScript::Split(const QString& script) {
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    bool hasCode = false; // current holds more than blanks and comments
    // A piece of only blanks and comments is dropped, so an empty statement between two
    // terminators gives nothing.
    const auto flush = [&] {
        if (hasCode)
            statements << current.trimmed();
        current.clear();
        hasCode = false;
    };
    for (qsizetype i = 0; i < script.size();) {
        const QChar c = script[i];
        if (!hasCode && (c == 's' || c == 'S')) {
            // "set term NEW OLD" on a line of its own changes the terminator
            const qsizetype eol = script.indexOf('\n', i);
            const QString line = script.mid(i, (eol < 0 ? script.size() : eol) - i);
            const QRegularExpression setTerm(QStringLiteral("^set\\s+term\\s+(\\S+?)\\s*%1\\s*$")
                                                 .arg(QRegularExpression::escape(terminator)),
                                             QRegularExpression::CaseInsensitiveOption);
            const auto match = setTerm.match(line);
            if (match.hasMatch()) {
                // With ";" in force, "set term ^ ;" makes "^" the terminator, and a later "set
                // term ; ^" matches because the pattern is rebuilt from "^". Blanks before the
                // line are dropped with it.
                terminator = match.captured(1);
                current.clear();
                i = eol < 0 ? script.size() : eol + 1;
                continue;
            }
        }
        // A quoted text runs to the next matching quote, or to the end when never closed; a
        // doubled quote just starts a second quoted run.
        if (c == '\'' || c == '"') {
            qsizetype end = script.indexOf(c, i + 1);
            end = end < 0 ? script.size() : end + 1;
            current += script.mid(i, end - i);
            hasCode = true;
            i = end;
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = script.indexOf('\n', i);
            const qsizetype stop = end < 0 ? script.size() : end;
            current += script.mid(i, stop - i);
            i = stop;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? script.size() : end + 2;
            current += script.mid(i, stop - i);
            i = stop;
        } else if (script.mid(i, terminator.size()) == terminator) {
            flush();
            i += terminator.size();
        } else {
            current += c;
            hasCode = hasCode || !c.isSpace();
            ++i;
        }
    }
    // A last statement without a terminator is kept.
    flush();
    return statements;
}

void SqlScript::Run(FbConnection& connection, const QStringList& statements) {
    FbTransaction transaction(&connection, {QStringLiteral("concurrency"), QStringLiteral("wait")});
    FbQuery query(&connection, &transaction);
    for (const QString& statement : statements) {
        query.setSql(statement);
        query.execute();
    }
    query.unprepare();
    transaction.commit();
}
