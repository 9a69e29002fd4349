#pragma once

#include "DataCells.h"
#include "DataPresentation.h"
#include "DataView.h"
#include "base/DateTime.h"
#include "base/Money.h"

#include <QAbstractTableModel>
#include <QFlags>
#include <QLocale>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TBaseContext;
class FbQuery;
struct FbColumn;
class FbTransaction;
class TDataFilter;

enum TOption_loop {
    ol_storeRecno = 0x01,
    ol_storeFilter = 0x02,
    ol_disableControls = 0x04,
    ol_filterClear_done = 0x08,
    ol_go_first = 0x10,
};
Q_DECLARE_FLAGS(TOptions_loopC, TOption_loop)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOptions_loopC)

enum class TFieldType {
    Integer,
    SmallInt,
    LargeInt,
    Float,
    BCD, // a NUMERIC with decimals, kept as its scaled integer
    String,
    Memo,
    Date,
    Time,
    DateTime,
    Boolean
};

class TBaseData;

// The value of one column in one row, as a display-text handler sees it.
class TFieldValue {
public:
    TFieldValue(const TBaseData& data, int column, int row)
        : m_data(data), m_column(column), m_row(row) {}
    QString FieldName() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    Money AsMoney() const; // null reads zero
    TDateTime AsDateTime() const;
    // the row's other columns, for texts made of several of them
    const TBaseData& DataSet() const { return m_data; }
    int Row() const { return m_row; } // grid row

private:
    const TBaseData& m_data;
    int m_column;
    int m_row;
};

// Replaces the shown text of a column; text starts empty.
using TFieldGetTextEvent =
    std::function<void(const TFieldValue& field, QString& text, bool display)>;

// One column of the in-memory table: its values and how a grid shows it.
class TField {
public:
    QString FieldName;
    TFieldType DataType = TFieldType::String;
    QString DisplayLabel;
    bool Visible = true;
    int DisplayWidth = 10;        // in digits of the grid's font
    bool DisplayWidthSet = false; // set by SizeTitles: the title may be cut
    QString DisplayFormat;        // "#,##0" or "#,##0.00…"; empty for none
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int Tag = 0;
    TFieldGetTextEvent OnGetText;

    bool IsNumeric() const;
    bool IsInteger() const;
    bool IsTemporal() const;
    // whole numbers and NUMERICs: each value is its integer × 10^-Scale()
    bool HoldsScaledIntegers() const { return IsInteger() || DataType == TFieldType::BCD; }
    int Scale() const { return scale; }
    int Decimals() const { return decimals; } // from DisplayFormat; -1 for none
    bool Grouping() const { return grouping; }

    // The cells by loaded row, as the select gave them.
    bool IsNullAt(size_t row) const { return nulls[row]; }
    qint64 IntegerAt(size_t row) const { return ints[row]; } // scaled integers and booleans
    double RealAt(size_t row) const { return reals[row]; }   // floats and dates
    QStringView TextAt(size_t row) const { return texts.at(row); }

private:
    friend class TBaseData; // loads and changes the cells
    void append(const FbQuery& query, int column);
    // takes the memory of old's values, which are dropped, for its own
    void recycle(TField& old);
    void finish(); // loading is over
    void copyPresentation(const TField& other);
    // values by row: numbers and dates in reals, integers in ints, texts in texts
    std::vector<qint64> ints;
    std::vector<double> reals;
    TTextCells texts;
    std::vector<bool> nulls;
    int scale = 0;     // decimals of a BCD column
    int decimals = -1; // from DisplayFormat; -1 for none
    bool grouping = false;
};

// The in-memory table behind a grid: a select loaded whole, a cursor over it, an in-memory
// filter and sort order, and per-column presentation. It is the grid's model.
class TBaseData : public QAbstractTableModel {
    Q_OBJECT
public:
    // transaction: the context's shared one, or null for a private read transaction
    TBaseData(TBaseContext* owner, FbTransaction* transaction, const QString& nameUnq = QString());
    ~TBaseData() override;

    virtual QString ClassName() const { return QStringLiteral("TBaseData"); }
    TBaseContext* FbCon() const { return m_owner; }
    FbTransaction* Transaction() const { return m_transaction; }
    FbQuery* QueryOOP() const { return m_query.get(); }
    const QString& CommandText() const { return m_sql; }

    // Opening and moving
    TBaseData* Open(const QString& sql);
    TBaseData* Open(const QString& sql, const QVariantList& args);
    TBaseData* ClientOpen(const QString& sql, TBaseData* dataSet = nullptr);
    TBaseData* ClientOpen(const QString& sql, const QVariantList& args,
                          TBaseData* dataSet = nullptr);
    TBaseData* Refresh();
    TBaseData* Close();
    TBaseData* First();
    TBaseData* Next();
    TBaseData* Prior();
    TBaseData* Last();
    bool Eof() const { return m_rowView.Eof(); }
    bool Bof() const { return m_rowView.Bof(); }
    bool IsEmpty() const { return m_rowView.IsEmpty(); }
    bool Active() const { return m_active; }
    int Count() const { return m_rowView.Count(); }
    int LoadedRows() const { return m_rows; }             // whatever the filter
    int RecNo() const { return m_rowView.Current() + 1; } // 1-based; 0 when there is no current row
    void SetRecNo(int recNo);                             // 1-based
    int CurrentRow() const { return m_rowView.Current(); } // 0-based grid row; -1 when none
    int StorageRow(int row) const { return m_rowView.StorageRow(row); } // loaded row of a grid row

    // Columns and presentation
    int FieldCount() const { return int(m_fields.size()); }
    int FieldIndex(const QString& name) const; // -1 when absent
    TField* FindField(const QString& name);
    const TField* FindField(const QString& name) const;
    TField& FieldByName(const QString& name);
    const TField& FieldByName(const QString& name) const;
    TField& Field(int column) { return *m_fields[size_t(column)]; }
    const TField& Field(int column) const { return *m_fields[size_t(column)]; }
    TBaseData* MakeTitles(const QStringList& keyValue);
    TBaseData* MakeTitles(const QStringList& fields, const QStringList& titles);
    TBaseData* MakeInvisible(const QStringList& fields);
    TBaseData* SizeTitles(const QStringList& fields, double factor);
    TBaseData* SetFloatFormat(const QStringList& keyValue);
    TBaseData* SetFieldGetText(const QStringList& fields);
    TFieldGetTextEvent DSFieldGetText;

    // Readers of the current row
    QString fstr(const QString& field, bool trim = true) const;
    int fint(const QString& field) const;
    qint64 fint64(const QString& field) const;
    double ffloat(const QString& field) const;
    double ffloat(const QString& field, int digit) const;
    Money fmoney(const QString& field) const;
    TDateTime fdate(const QString& field) const;
    TDateTime fdatet(const QString& field) const;
    QString fstrdate(const QString& field, const QString& format) const;
    bool fnull(const QString& field) const;
    bool fempty(const QString& field, bool trim = true) const;
    bool str_empty(const QString& field, bool trim = true) const { return fempty(field, trim); }
    bool fequals(const QString& field, const QString& text, bool trim = true) const;
    bool fdif(const QString& field, const QString& text, bool trim = true) const {
        return !fequals(field, text, trim);
    }
    bool fcontainst(const QString& field, const QString& subText) const;
    bool finsideof(const QString& field, const QString& text) const;
    bool fmatchStr(const QString& field, const QStringList& values) const;
    bool fmatchText(const QString& field, const QStringList& values) const;
    QString fcopy(const QString& field, int index, int count) const;
    QString fcopy(const QString& field, int count) const { return fcopy(field, 1, count); }
    QString fstrq(const QString& field, bool trim = true) const;
    QString fstrq(const QString& field, int index, int count, bool trim = true) const;
    QString fdate_fb(const QString& field, bool quoteStr = true) const;
    QString fdatet_fb(const QString& field, bool quoteStr = true) const;
    QString ffloat_fb(const QString& field) const;
    static QString ffloat_fb(double value);
    double fsum(const QString& field, bool prepare = false, const QString& filter = QString());
    // the exact sum of an amount column
    Money fsumMoney(const QString& field, bool prepare = false, const QString& filter = QString());

    // Filters, positions and loops
    TBaseData* filterStr(const QString& filter);
    TBaseData* filterStr(const QString& filter, const QVariantList& args);
    TBaseData* filterClear();
    const QString& Filter() const { return m_rowView.FilterText(); }
    bool Filtered() const { return m_rowView.Filtered(); }
    void SetFilter(const QString& filter);
    void SetFiltered(bool filtered);
    void storeRecNo();
    void restoreRecNo();
    void storeFilter();
    void restoreFilter();
    void prepare_loop(const QString& filter, TOptions_loopC options);
    void prepare_loop_fmt(const QString& filter, const QVariantList& args, TOptions_loopC options);
    void prepare_loop_done();
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

    // Marker column
    void CheckUnCheckRow(const QString& fieldName);
    void CheckUnCheckAllRows(bool check, const QString& fieldName,
                             const QString& filter = QString());

    // Sort order: named indexes over ";"-separated column lists, all ascending or descending
    void AddIndex(const QString& name, const QString& fields, bool descending);
    void SetIndexName(const QString& name); // empty: the order of the select
    const QString& IndexName() const { return m_rowView.IndexName(); }
    QString IndexFieldNames() const;
    bool IndexDescending() const;

    // The grid's model
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Fills a money column that the program works out from the rows loaded (the select gives
    // it as a typed null, or a figure the program rounds itself): one amount by loaded row,
    // none for a null. The order and filter of the rows follow; a reload drops the amounts.
    void SetMoneyColumn(const QString& field, const std::vector<std::optional<Money>>& byLoadedRow);
    // The same for a column of days; a null day leaves the cell null.
    void SetDateColumn(const QString& field, const std::vector<TDateTime>& byLoadedRow);

    // Cell access by grid row (0-based, in filter and sort order)
    QString DisplayText(int row, int column) const;
    QVariant Value(int row, int column) const;
    bool IsNull(int row, int column) const;

    int Tag = 0; // free for screens (the title-click sort direction)

signals:
    void AfterScroll();
    void BeforeClose();

private:
    friend class TFieldValue;
    friend class TDataFilter;
    struct Loaded {
        std::vector<std::unique_ptr<TField>> fields;
        int rows = 0;
    };
    // running: called once the select runs and its first row is there
    Loaded fetch(const QString& sql, const std::function<void()>& running);
    void releaseRows();
    void adopt(Loaded&& loaded, const QString& sql);
    static std::unique_ptr<TField> newField(const FbColumn& column);
    void applyView();
    void applyFilter(const QString& filter, bool filtered);
    void rebuildOrder();
    void beginChange();
    void endChange();
    // model views see one reset around everything done in its scope
    struct ChangeGuard {
        explicit ChangeGuard(TBaseData* data) : data(data) { data->beginChange(); }
        ~ChangeGuard() { data->endChange(); }
        TBaseData* data;
    };
    // sets the cells of one column, loaded row by loaded row, in one reset
    void setCells(TField& column, size_t given, const std::function<void(size_t)>& set);
    void moveTo(int recNo, bool eof, bool bof);
    int currentStorageRow(const QString& field, const TField** column) const;
    QString rawText(const TField& field, int storageRow) const {
        return m_presentation.rawText(field, storageRow);
    }
    QStringView textView(const TField& field, int storageRow, QString& scratch) const {
        return m_presentation.textView(field, storageRow, scratch);
    }
    QString formattedText(const TField& field, int storageRow) const {
        return m_presentation.formattedText(field, storageRow);
    }
    double number(const TField& field, int storageRow) const {
        return m_presentation.number(field, storageRow);
    }
    Money money(const TField& field, int storageRow) const;

    TBaseContext* m_owner;
    FbTransaction* m_transaction;
    std::unique_ptr<FbTransaction> m_ownTransaction;
    std::unique_ptr<FbQuery> m_query;
    QString m_dataSetName;
    QString m_sql;
    bool m_active = false;
    std::vector<std::unique_ptr<TField>> m_fields;
    // While a reload runs: the memory of the rows it replaces, by column name, for its own rows.
    std::map<QString, std::unique_ptr<TField>> m_spare;
    bool m_keepSpare = false;
    std::map<QString, int> m_fieldIndex; // lower-case name -> column
    int m_rows = 0;                      // rows loaded
    TDataView m_rowView;
    TOptions_loopC FprepareOptions;
    int m_disabled = 0;
    TDataPresentation m_presentation;
};
