/*
 * Maps the integer values of the enumerations to their Portuguese texts. Each list is a
 * function-local static built on first use, and a text's position in its list is its value, so the
 * list order must match the enumeration's declaration order. textOf returns the text at that
 * position, or an empty QString when the value is out of range. The ToList functions return whole
 * lists.
 */
#include "EnumTypes.h"

namespace {

// Index 0 is enNo and index 1 is enYes.
const QStringList& yesOrNo() {
    static const QStringList texts{"Não", "Sim"};
    return texts;
}
const QStringList& clubTypes() {
    static const QStringList texts{"Cia Aérea", "Banco"};
    return texts;
}
// There are eleven texts for the eleven EnumPointType values, from ptBuy at 0 to ptExpiry at 10.
const QStringList& pointTypes() {
    static const QStringList texts{"Compra",  "Assinatura",        "Transferencia",
                                   "Bonus",   "Bonus Compras",     "Cartão Crédito",
                                   "Venda",   "Cancelamento pago", "Voo cancelado",
                                   "Estorno", "Vencimento"};
    return texts;
}
// There are five texts, from kCashOrBank at 0 to kOuthersOut at 4.
const QStringList& kinds() {
    static const QStringList texts{"Bancos", "Receita", "Despesa", "Outras entradas",
                                   "Outras saídas"};
    return texts;
}
const QStringList& planDirections() {
    static const QStringList texts{"Entrada", "Saída"};
    return texts;
}
const QStringList& financialStatuses() {
    static const QStringList texts{"Aberta", "Quitada", "Cancelada"};
    return texts;
}
// This list follows the order of EnumInvoiceCardStatus: Opened, Closed, Future.
const QStringList& invoiceCardStatuses() {
    static const QStringList texts{"Aberta", "Fechada", "Futura"};
    return texts;
}
const QStringList& transferTypes() {
    static const QStringList texts{"PIX", "Depósito", "TED", "DOC", "Cartão"};
    return texts;
}
// Index 0 is EnumRestartType::Undefined.
const QStringList& restartTypes() {
    static const QStringList texts{"Não se aplica", "Nunca", "Início do ano", "Após 365 dias"};
    return texts;
}

// Negative and too-large values both give an empty QString. For example, PointTypeToStr(11) finds
// 11 >= 11 and returns empty.
QString textOf(const QStringList& texts, int value) {
    return value >= 0 && value < texts.size() ? texts[value] : QString();
}

} // namespace

QString EnumHelper::YesOrNoToStr(int value) {
    return textOf(yesOrNo(), value);
}
QString EnumHelper::ClubTypeToStr(int value) {
    return textOf(clubTypes(), value);
}
QString EnumHelper::PointTypeToStr(int value) {
    return textOf(pointTypes(), value);
}
QString EnumHelper::KindToStr(int value) {
    return textOf(kinds(), value);
}
QString EnumHelper::PlanDirectionToStr(int value) {
    return textOf(planDirections(), value);
}
QString EnumHelper::FinancialStatusToStr(int value) {
    return textOf(financialStatuses(), value);
}
QString EnumHelper::InvoiceCardStatusToStr(int value) {
    return textOf(invoiceCardStatuses(), value);
}
QString EnumHelper::TransferTypeToStr(int value) {
    return textOf(transferTypes(), value);
}
QString EnumHelper::RestartTypeToStr(int value) {
    return textOf(restartTypes(), value);
}

// These return the list by value, so callers get their own QStringList.
QStringList EnumHelper::PointTypeToList() {
    return pointTypes();
}
QStringList EnumHelper::KindToList() {
    return kinds();
}
QStringList EnumHelper::PlanDirectionToList() {
    return planDirections();
}
QStringList EnumHelper::TransferTypeToList() {
    return transferTypes();
}
QStringList EnumHelper::RestartTypeToList() {
    return restartTypes();
}
