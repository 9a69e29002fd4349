#pragma once

#include "AcClubSignaturePointModel.h"
#include "data/BaseRepo.h"

// The plans of the memberships. Deleted for real; a deleted plan's recurrence stays in the
// finance book.
class TAcClubSignatureRepo : public TBaseRepo {
public:
    TAcClubSignatureRepo();
    // the plans of one membership with the card that pays them
    TBaseData* GetDataSetActives(const QString& acClubId);
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;
    // the plan with what its recurrence holds; a blank id when there is none
    std::unique_ptr<TAcClubSignaturePointModel> GetModel(const QString& id);
    // The plan and, for a subscription with vinculateRecurrence, its monthly recurrence (made
    // or updated in place), committed together; the recurrence's checks come before any write.
    // On error nothing stays and the same message is raised.
    bool Post(TAcClubSignaturePointModel& payload);
    bool Remove(const QString& id) override;
};
