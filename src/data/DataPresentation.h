#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

class TField;

// How the cells of a dataset read: numbers and dates in the user's locale as it was when the
// rows arrived, with a column's number format where it has one.
class TDataPresentation {
public:
    void TakeLocale();
    double number(const TField& field, int storageRow) const;
    // the value as text, without display format
    QString rawText(const TField& field, int storageRow) const;
    // rawText without a copy for text columns; other columns are written into scratch
    QStringView textView(const TField& field, int storageRow, QString& scratch) const;
    // with the column's number format
    QString formattedText(const TField& field, int storageRow) const;

private:
    QLocale m_locale;
    QLocale m_rawLocale; // the same without group separators
};
