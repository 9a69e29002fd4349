/*
 * Runtime property tables. Reads the SQL marks text of a property, and builds each class's list by
 * copying its parent's properties before its own. Finds properties by name, walks the parent chain
 * and makes instances through the stored factory.
 */
#include "Object.h"

#include "base/Exception.h"

TSqlCustomAttribute::TSqlCustomAttribute(const QString& text) {
    // Entries like "isPK=true;size=36" are read ignoring case. Unknown names are ignored, and any
    // value but "true" gives false. A size that is not a number gives 0, and a later entry
    // overrides an earlier one.
    for (const QString& entry : text.split(';', Qt::SkipEmptyParts)) {
        const QString name = entry.section('=', 0, 0).trimmed().toLower();
        const QString value = entry.section('=', 1).trimmed().toLower();
        if (name == QLatin1String("ispk"))
            m_props.FisPK = value == QLatin1String("true");
        else if (name == QLatin1String("isfk"))
            m_props.FisFK = value == QLatin1String("true");
        else if (name == QLatin1String("size"))
            m_props.Fsize = qint16(value.toShort());
    }
}

TClassInfo::TClassInfo(const QString& className, const TClassInfo* parent,
                       std::vector<TPropertyInfo> own,
                       std::function<std::unique_ptr<TObject>()> factory)
    : m_className(className), m_parent(parent), m_factory(std::move(factory)) {
    // The parent's table is copied whole, so the parent must be fully built before its child.
    if (parent)
        m_properties = parent->Properties();
    for (TPropertyInfo& property : own)
        m_properties.push_back(std::move(property));
}

const TPropertyInfo* TClassInfo::FindProperty(const QString& name) const {
    for (const TPropertyInfo& property : m_properties)
        if (property.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &property;
    return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    for (const TClassInfo* info = this; info; info = info->m_parent)
        if (info == &other)
            return true;
    return false;
}

std::unique_ptr<TObject> TClassInfo::Create() const {
    if (!m_factory)
        throw Exception(QStringLiteral("nil instance"));
    return m_factory();
}

const TClassInfo& TObject::StaticClassInfo() {
    static const TClassInfo info(QStringLiteral("TObject"), nullptr, {},
                                 [] { return std::make_unique<TObject>(); });
    return info;
}
