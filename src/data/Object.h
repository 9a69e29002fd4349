#pragma once

#include "base/DateTime.h"
#include "base/Money.h"
#include "base/ValueKind.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TObject;

// The SQL marks of a property: "isFK=true;isPK=false;size=36".
struct TSqlCustomAttributeRecord {
    bool FisPK = false;
    qint16 Fsize = 0;
    bool FisFK = false;
};

class TSqlCustomAttribute {
public:
    explicit TSqlCustomAttribute(const QString& text = QString());
    TSqlCustomAttributeRecord Props() const { return m_props; }

private:
    TSqlCustomAttributeRecord m_props;
};

// One property of a class: a column of its table when published, a transient value of a model
// when public. Values travel as QVariant: integers, doubles, texts, date-times as their day
// count, money as Money, Booleans; a list of lines as its whole text.
struct TPropertyInfo {
    QString name;
    QString typeName; // "Integer", "SmallInt", "Int64", "Double", "Currency", "string", ...
    bool published = true;
    TSqlCustomAttributeRecord sqlAttributes;
    std::function<QVariant(const TObject&)> get;
    std::function<void(TObject&, const QVariant&)> set; // empty when read-only
    bool writable() const { return static_cast<bool>(set); }
};

// The properties of a class in declaration order, its parent's first, and how to make one.
class TClassInfo {
public:
    TClassInfo(const QString& className, const TClassInfo* parent, std::vector<TPropertyInfo> own,
               std::function<std::unique_ptr<TObject>()> factory);
    const QString& ClassName() const { return m_className; }
    const std::vector<TPropertyInfo>& Properties() const { return m_properties; }
    const TPropertyInfo* FindProperty(const QString& name) const; // case ignored
    bool InheritsFrom(const TClassInfo& other) const;
    // raises "nil instance" when the class cannot be made without arguments
    std::unique_ptr<TObject> Create() const;

private:
    QString m_className;
    const TClassInfo* m_parent;
    std::vector<TPropertyInfo> m_properties;
    std::function<std::unique_ptr<TObject>()> m_factory;
};

// Base of entities and models: objects whose properties the mapping can list and set.
class TObject {
public:
    virtual ~TObject() = default;
    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
    QString ClassName() const { return ClassInfo().ClassName(); }

    // The version of the row with this id when the object was read from its table (the
    // engine's record version); 0 for another id, as for a copy given a new id, or when it was
    // not read. A save of a read object is refused when the row has changed since.
    qint64 RecordVersion(const QString& id) const {
        return id == m_versionOf ? m_recordVersion : 0;
    }
    void SetRecordVersion(const QString& id, qint64 version) {
        m_versionOf = id;
        m_recordVersion = version;
    }

private:
    QString m_versionOf;
    qint64 m_recordVersion = 0;
};

namespace mapping {

template <typename T> QString TypeNameOf() {
    if constexpr (std::is_same_v<T, int>)
        return QStringLiteral("Integer");
    else if constexpr (std::is_same_v<T, qint16>)
        return QStringLiteral("SmallInt");
    else if constexpr (std::is_same_v<T, qint64>)
        return QStringLiteral("Int64");
    else if constexpr (std::is_same_v<T, double>)
        return QStringLiteral("Double");
    else if constexpr (std::is_same_v<T, Money>)
        return QStringLiteral("Currency");
    else if constexpr (std::is_same_v<T, QString>)
        return QStringLiteral("string");
    else if constexpr (std::is_same_v<T, TDate>)
        return QStringLiteral("TDate");
    else if constexpr (std::is_same_v<T, TTime>)
        return QStringLiteral("TTime");
    else if constexpr (std::is_same_v<T, TDateTime>)
        return QStringLiteral("TDateTime");
    else if constexpr (std::is_same_v<T, bool>)
        return QStringLiteral("Boolean");
    else if constexpr (std::is_same_v<T, QStringList>)
        return QStringLiteral("TStrings");
    else
        static_assert(sizeof(T) == 0, "a property of a type the mapping does not know");
}

template <typename T> QVariant ToVariant(const T& value) {
    if constexpr (std::is_base_of_v<TDateTime, T>)
        return value.value();
    else if constexpr (std::is_same_v<T, QStringList>)
        return value.isEmpty() ? QString() : value.join('\n') + '\n';
    else
        return QVariant::fromValue(value);
}

template <typename T> T FromVariant(const QVariant& value) {
    if constexpr (std::is_base_of_v<TDateTime, T>)
        return T(value.toDouble());
    else if constexpr (std::is_same_v<T, QStringList>)
        return value.toString().split('\n', Qt::SkipEmptyParts);
    else if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_same_v<T, double>)
        return value.toDouble();
    else if constexpr (std::is_same_v<T, Money>)
        return MoneyOf(value);
    else
        return T(value.toLongLong());
}

template <typename C, typename T>
TPropertyInfo Property(const char* name, T C::*member, bool published, const char* attributes) {
    TPropertyInfo info;
    info.name = QString::fromLatin1(name);
    info.typeName = TypeNameOf<T>();
    info.published = published;
    info.sqlAttributes = TSqlCustomAttribute(QString::fromLatin1(attributes)).Props();
    info.get = [member](const TObject& object) {
        return ToVariant(static_cast<const C&>(object).*member);
    };
    info.set = [member](TObject& object, const QVariant& value) {
        static_cast<C&>(object).*member = FromVariant<T>(value);
    };
    return info;
}

template <typename T> std::function<std::unique_ptr<TObject>()> FactoryOf() {
    if constexpr (std::is_default_constructible_v<T>)
        return [] { return std::make_unique<T>(); };
    else
        return {};
}

} // namespace mapping

// In a class body: gives the class its property table.
#define KESTRAM_CLASS(Class)                                                                       \
public:                                                                                            \
    using Self = Class;                                                                            \
    static const TClassInfo& StaticClassInfo();                                                    \
    const TClassInfo& ClassInfo() const override {                                                 \
        return StaticClassInfo();                                                                  \
    }                                                                                              \
                                                                                                   \
private:

// In the class's source file: its properties, in column order, after those of Base.
#define KESTRAM_PROPERTIES(Class, Base, ...)                                                       \
    const TClassInfo& Class::StaticClassInfo() {                                                   \
        static const TClassInfo info(QStringLiteral(#Class), &Base::StaticClassInfo(),             \
                                     {__VA_ARGS__}, mapping::FactoryOf<Class>());                  \
        return info;                                                                               \
    }

// A column of the table; attributes as "isFK=true".
#define PUBLISHED(member, ...) mapping::Property(#member, &Self::member, true, "" __VA_ARGS__)
// A value of a model that is never written.
#define PUBLIC(member, ...) mapping::Property(#member, &Self::member, false, "" __VA_ARGS__)
