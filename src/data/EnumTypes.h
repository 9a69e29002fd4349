#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// Enumerations stored in the database as small integers, first value 0.
enum EnumYesOrNo { enNo, enYes };
enum EnumClubType { ctAirline, ctBank };
enum EnumPointType {
    ptBuy,
    ptSign,
    ptTransfer,
    ptBonus,
    ptBonusProduct,
    ptCreditCard,
    ptSale,
    ptPaidCancel,
    ptFlyCanceled,
    ptChargeBack,
    ptExpiry // a lot written off on the day it expired
};
enum EnumKind { kCashOrBank, kRevenue, kExpense, kOuthersIn, kOuthersOut };
using EnumKinds = QSet<EnumKind>;
enum EnumPlanDirection { goIn, goOut };
enum EnumFinancialStatus { fsOpen, fsClosed, fsCanceled };
enum class EnumInvoiceCardStatus { Opened, Closed, Future };
enum class EnumTransferType { PIX, Deposit, TED, DOC, Card };
enum class EnumRestartType { Undefined, Never, BeginningOfTheYear, After365Days };
enum EnumCashFlowType { cfMonthly, cfTenDays, cfDaily };

// The text of an enumeration value; empty for a value outside the enumeration.
using TEnumTypeToStr = std::function<QString(int value)>;

// The Portuguese texts of the enumerations, and their lists in value order (the index of a
// line is its value).
class EnumHelper {
public:
    static QString YesOrNoToStr(int value);
    static QString ClubTypeToStr(int value);
    static QString PointTypeToStr(int value);
    static QString KindToStr(int value);
    static QString PlanDirectionToStr(int value);
    static QString FinancialStatusToStr(int value);
    static QString InvoiceCardStatusToStr(int value);
    static QString TransferTypeToStr(int value);
    static QString RestartTypeToStr(int value);

    static QStringList PointTypeToList();
    static QStringList KindToList();
    static QStringList PlanDirectionToList();
    static QStringList TransferTypeToList();
    static QStringList RestartTypeToList();
};
