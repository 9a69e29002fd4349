#pragma once

#include "base/DateTime.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// The type of a searchable column.
enum class TFieldPropsType { ftText, ftInteger, ftFloat, ftDate, ftTime, ftDateTime, ftTimeStamp };

enum class TFieldPropsCondition {
    Unassigned,
    Equals,
    Diff,
    IsGreaterThan,
    IsGreaterThanOrEquals,
    IsLessThan,
    IsLessThanOrEquals,
    Starts,
    NotStarts,
    Ends,
    NotEnds,
    Contains,
    NotContais,
    IsEmpty,
    IsNotEmpty
};
using TFieldPropsConditions = QSet<TFieldPropsCondition>;
using TFieldPropsGetEnumList = std::function<QStringList()>;

// One searchable column of a register screen.
class TFieldProps {
public:
    QString display; // the column title
    QString name;    // lower case
    TFieldPropsType type = TFieldPropsType::ftText;
    bool isEnum = false;
    TFieldPropsGetEnumList OnGetEnumList;
    TFieldPropsConditions condition;
    bool multSelect = false;

    bool IsDateLike() const;
};

// One filter of the search panel: column, operator text ("=", "<>", ">", ">=", "<", "<=",
// "like%", "%like", "%like%", "null"), value as typed, and the caption of the active filter.
class TFilterProps {
public:
    QString field; // lower case
    QString condition;
    QString value;
    QString caption;
    TDateTime date2;
    TDateTime date1;
    TFieldPropsType type = TFieldPropsType::ftText;
    bool isEnum = false;

    bool IsDateLike() const;
};

// Date, time, date-time and timestamp columns.
inline bool IsDateLikeType(TFieldPropsType type) {
    return type == TFieldPropsType::ftDate || type == TFieldPropsType::ftTime ||
           type == TFieldPropsType::ftDateTime || type == TFieldPropsType::ftTimeStamp;
}

inline bool TFieldProps::IsDateLike() const {
    return IsDateLikeType(type);
}
inline bool TFilterProps::IsDateLike() const {
    return IsDateLikeType(type);
}
