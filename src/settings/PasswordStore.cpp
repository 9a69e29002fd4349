/*
 * Holds the single installed store in a function-local static; Install swaps a new one in and
 * returns the previous owner.
 */
#include "PasswordStore.h"

namespace {
std::unique_ptr<TPasswordStore>& installed() {
    static std::unique_ptr<TPasswordStore> store;
    return store;
}
} // namespace

TPasswordStore* TPasswordStore::Installed() {
    return installed().get();
}

std::unique_ptr<TPasswordStore> TPasswordStore::Install(std::unique_ptr<TPasswordStore> store) {
    std::swap(installed(), store);
    return store;
}
