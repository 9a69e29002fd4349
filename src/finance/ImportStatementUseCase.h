#pragma once

#include "data/BaseUseCase.h"

#include <QString>
#include <functional>

// Imports an OFX bank statement into a bank or cash account: the whole file is read before
// anything is written, then, under the account's writers' lock, only the lines the account
// does not hold yet are written with the statement, in one transaction. Nothing new writes
// nothing. summary says what happened, in the user's words.
class TImportStatementUseCase : public TBaseUseCase {
public:
    static constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;

    // asked when the file is of another bank account than this account's earlier statements;
    // false leaves the import undone (and Run returns false with no message)
    std::function<bool(const QString& question)> confirmOtherAccount;

    bool Run(const QString& path, const QString& bankPlanId);
    QString summary;
};
