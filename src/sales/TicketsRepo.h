#pragma once

#include "TicketEtd.h"
#include "data/BaseRepo.h"

// The headers of ticket sales; removal is soft.
class TTicketsRepo : public TBaseRepo {
public:
    TTicketsRepo();
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    // without its items and payments
    std::unique_ptr<TTicketsSaleModel> GetModelById(const QString& id);
    // the header alone, committed
    bool Post(TTicketsSaleModel& payload);
    bool Remove(const QString& id) override;
};
