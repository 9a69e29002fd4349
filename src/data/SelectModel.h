#pragma once

#include "Object.h"

// An id and a name (and an optional third column) for a combo box.
class TSelectModel : public TObject {
    KESTRAM_CLASS(TSelectModel)
public:
    TSelectModel() = default;
    TSelectModel(const QString& id, const QString& name, const QString& helper = QString())
        : id(id), name(name), helper(helper) {}
    QString id;
    QString name;
    QString helper;
};
