/*
 * Writes grid data as semicolon-separated text. FromData starts with a UTF-8 byte-order mark,
 * writes one line of column labels, and then writes one line per row from the dataset's display
 * texts. Save writes that buffer to a file through QSaveFile.
 */
#include "HelperCsv.h"

#include "BaseData.h"
#include "base/Exception.h"

#include <QSaveFile>

namespace HelperCsv {

// For example, the text a;"b" is written as "a;""b""", and plain text is returned unchanged.
QString Field(const QString& text) {
    const bool quote = text.contains(Separator) || text.contains(u'"') || text.contains(u'\n') ||
                       text.contains(u'\r');
    if (!quote)
        return text;
    return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

namespace {

void appendLine(QByteArray& out, const QStringList& fields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += Separator;
        line += Field(fields[i]);
    }
    out += line.toUtf8();
    out += "\r\n";
}

} // namespace

QByteArray FromData(const TBaseData& data, const QList<int>& columns) {
    // These three bytes are the UTF-8 byte-order mark.
    QByteArray out("\xEF\xBB\xBF");
    QStringList fields;
    for (int column : columns)
        fields << data.Field(column).DisplayLabel;
    appendLine(out, fields);
    // Rows are read by their position in the dataset, from 0 to Count()-1.
    for (int row = 0; row < data.Count(); ++row) {
        fields.clear();
        for (int column : columns)
            fields << data.DisplayText(row, column);
        appendLine(out, fields);
    }
    return out;
}

void Save(const TBaseData& data, const QList<int>& columns, const QString& fileName) {
    const QByteArray text = FromData(data, columns);
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so any earlier file survives a failure. A
    // short write also counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(fileName, file.errorString()));
}

} // namespace HelperCsv
