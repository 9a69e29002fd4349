/*
 * Reads the cash flow from one of three views, chosen by period length, and gives its money
 * columns two decimals and titles. The recurrence repository beside it hides every column the
 * cash-flow page does not list.
 */
#include "CashFlowRepo.h"

// Daily and ten-day periods have views of their own. Monthly, and any value outside the switch,
// falls through to the monthly view.
QString TCashFlowRepo::ViewName(EnumCashFlowType cfType) {
    switch (cfType) {
    case cfTenDays: return QStringLiteral("cash_flow_tendays");
    case cfDaily: return QStringLiteral("cash_flow_daily");
    case cfMonthly: break;
    }
    return QStringLiteral("cash_flow_monthly");
}

// The view's name is stored in tableName before the query, so the repository keeps the name of the
// view it last read. Rows come ordered by day.
TBaseData* TCashFlowRepo::GetCashFlow(EnumCashFlowType cfType) {
    tableName = ViewName(cfType);
    return GetDataSet(QStringLiteral("select c.daybalance, c.incoming, c.outcoming, c.balance, "
                                     "c.forecast_in, c.forecast_out, c.recurrence_in, "
                                     "c.recurrence_out, c.forecast_balance "
                                     "from %1 c order by c.daybalance")
                          .arg(tableName));
}

void TCashFlowRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient
        ->SetFloatFormat({"incoming=2", "outcoming=2", "balance=2", "forecast_in=2",
                          "forecast_out=2", "recurrence_in=2", "recurrence_out=2",
                          "forecast_balance=2"})
        ->MakeTitles({"daybalance=Data", "incoming=Entrada", "outcoming=Saída", "balance=Saldo",
                      "forecast_in=Entradas previstas", "forecast_out=Saídas previstas",
                      "recurrence_in=Entradas recorrentes", "recurrence_out=Saídas recorrentes",
                      "forecast_balance=Saldo previsto"});
}

// Built once, on the first call. The names are lowercase because ConfigureFields lowers each field
// name before comparing.
const QStringList& TCashFlowRecurrenceRepo::Columns() {
    static const QStringList columns{"direction", "amount",         "historic",     "dayrecurrence",
                                     "planname",  "validitystarts", "validityends", "appliedmonth"};
    return columns;
}

void TCashFlowRecurrenceRepo::ConfigureFields() {
    TFinancialRecurrenceRepo::ConfigureFields();
    // Runs after the base configuration, so it decides visibility for every field: a field shows
    // only if its name is listed.
    for (int column = 0; column < dataClient->FieldCount(); ++column) {
        TField& field = dataClient->Field(column);
        field.Visible = Columns().contains(field.FieldName.toLower());
    }
}
