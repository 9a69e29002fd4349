#pragma once

#include "data/HelperRtti.h"

#include <memory>

// Copies an object into a new object of another class, property by property of the same name.
class Converter {
public:
    static std::unique_ptr<TObject> Convert(const TObject& source, const TClassInfo& target);
    template <typename T> static std::unique_ptr<T> Convert(const TObject& source) {
        std::unique_ptr<TObject> object = Convert(source, T::StaticClassInfo());
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }
};
