/*
 * Repository over the ticket_sale table: it lists the table's rows, hides the id column from the
 * data client and reads one header by its quoted id. Posting and removal go to the base
 * repository's PostModel and Deactivate.
 */
#include "TicketsRepo.h"

TTicketsRepo::TTicketsRepo() {
    tableName = QStringLiteral("ticket_sale");
}

TBaseData* TTicketsRepo::GetDataSetActives() {
    return GetDataSet(QStringLiteral("select * from %1").arg(tableName));
}

void TTicketsRepo::ConfigureFields() {
    dataClient->MakeInvisible({QStringLiteral("id")});
}

std::unique_ptr<TTicketsSaleModel> TTicketsRepo::GetModelById(const QString& id) {
    return ReadFirst<TTicketsSaleModel>(QStringLiteral("select * from %1 where id = %2")
                                            .arg(tableName, TBaseContext::QuotedStr(id)));
}

bool TTicketsRepo::Post(TTicketsSaleModel& payload) {
    return PostModel(payload);
}

bool TTicketsRepo::Remove(const QString& id) {
    return Deactivate(id);
}
