/*
 * Lists, reads and saves the point plans of a membership, and keeps a subscription's expense
 * recurrence in step with its plan. GetModel copies the linked recurrence into the model. Post
 * validates first, then writes the plan and its recurrence together inside one Write. The grid
 * shows the point type by name and the card as card name, hyphen, account name.
 */
#include "AcClubSignatureRepo.h"

#include "base/Exception.h"
#include "base/UserLocale.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/FinancialRecurrenceRepo.h"

namespace {

// Gives the four-digit year and two-digit month joined by a hyphen, the form stored in the
// recurrence's validity fields.
QString monthText(TDateTime day) {
    return day.date().toString(QStringLiteral("yyyy-MM"));
}

} // namespace

TAcClubSignatureRepo::TAcClubSignatureRepo() {
    // tableName fills the %1 of every query of this repository.
    tableName = QStringLiteral("aclub_signature_point");
}

TBaseData* TAcClubSignatureRepo::GetDataSetActives(const QString& acClubId) {
    // The left joins keep plans without a card, which then show a null accountcard. Rows are
    // ordered by type, then by the interval text.
    return GetDataSet(QStringLiteral(
                          // clang-format off
            "select s.id, s.accountclubid, s.pointtype, s.quantity, s.cost,  s.historic, s.interval, "
            "s.startsat, s.endsat, s.daypoint, s.accountcardid, "
            "ac.name || ' - ' || a.name accountcard  "
            "from %1 s "
            "left join account_card ac on ac.id = s.accountcardid "
            "left join account a on a.id = ac.accountid "
            "where s.accountclubid = %2 "
            "order by s.pointtype, s.interval")
                          // clang-format on
                          .arg(tableName, TBaseContext::QuotedStr(acClubId)));
}

void TAcClubSignatureRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    // The base configuration runs first, and the chain then adjusts it. Registering pointtype here
    // is what routes it through FieldGetText. Cost is shown with two decimals.
    dataClient->SetFieldGetText({"pointtype"})
        ->MakeInvisible({"id", "accountclubid", "accountcardid"})
        ->MakeTitles({"quantity=Quantidade", "cost=Valor", "interval=Intervalo",
                      "historic=Histórico", "startsat=Assinado em", "endsat=Termina em",
                      "pointtype=Tipo", "daypoint=Dia p/ pontuar", "accountcard=Cartão"})
        ->SizeTitles({"historic", "accountcard"}, 3)
        ->SizeTitles({"interval"}, 2)
        ->SetFloatFormat({"cost=2"});
}

void TAcClubSignatureRepo::FieldGetText(const TFieldValue& field, QString& text, bool displayText) {
    TBaseRepo::FieldGetText(field, text, displayText);
    // The field name is trimmed and lowercased before the comparison, so any case of pointtype
    // gets the enum's name instead of its number.
    if (field.FieldName().trimmed().toLower() == QLatin1String("pointtype"))
        text = EnumHelper::PointTypeToStr(field.AsInteger());
}

std::unique_ptr<TAcClubSignaturePointModel> TAcClubSignatureRepo::GetModel(const QString& id) {
    auto plan =
        ReadFirst<TAcClubSignaturePointModel>(QStringLiteral("select * from %1 where id = %2")
                                                  .arg(tableName, TBaseContext::QuotedStr(id)));
    const auto recurrence =
        TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetBySignatureId(plan->id);
    // A recurrence with a blank id means the plan has none. planId and dayRecurrence are copied
    // either way.
    plan->vinculateRecurrence = !recurrence->id.trimmed().isEmpty();
    plan->planId = recurrence->planId;
    plan->dayRecurrence = recurrence->dayRecurrence;
    // The summary is built as carriage-return and newline separated lines: historic, amount, day,
    // and start and end months.
    plan->recurrenceInfo = recurrence->historic + QStringLiteral("\r\nValor ") +
                           recurrence->amount.format(UserLocale(), false) +
                           QStringLiteral("\r\nDia %1").arg(recurrence->dayRecurrence) +
                           QStringLiteral("\r\nInicio %1 Fim %2")
                               .arg(recurrence->validityStarts, recurrence->validityEnds);
    return plan;
}

bool TAcClubSignatureRepo::Post(TAcClubSignaturePointModel& payload) {
    const bool withRecurrence = payload.WritesRecurrence();
    QString error;
    // Validation runs before Write, so a subscription with a bad recurrence throws with nothing
    // written.
    if (withRecurrence && !payload.ValidRecurrence(error))
        throw Exception(error);
    TFinancialRecurrenceRepo* recurrences = TSingleton<TFinancialRecurrenceRepo>::GetInstance();
    Write(
        [&] {
            WriteEntity(payload);
            // When no recurrence is written, any recurrence already linked is left untouched.
            if (!withRecurrence)
                return;
            // The recurrence is looked up by the plan's id after WriteEntity, and the plan's
            // current values are written over it.
            const auto recurrence = recurrences->GetBySignatureId(payload.id);
            recurrence->signatureId = payload.id;
            recurrence->direction = qint16(goOut);
            recurrence->planId = payload.planId;
            recurrence->dayRecurrence = payload.dayRecurrence;
            recurrence->amount = payload.cost;
            // For example, historic Assinatura with a start on day 5 becomes Assinatura dia 5
            // before FitHistoric.
            recurrence->historic = FitHistoric(payload.historic + QStringLiteral(" dia ") +
                                               QString::number(payload.startsAt.date().day()));
            recurrence->validityStarts = monthText(payload.startsAt);
            recurrence->validityEnds = monthText(payload.endsAt);
            recurrence->accountCardId = payload.accountCardId;
            recurrences->Post(*recurrence, false);
        },
        true);
    return true;
}

bool TAcClubSignatureRepo::Remove(const QString& id) {
    // Only the plan row is deleted here; this method does nothing to the recurrence repository.
    return DeleteRow(id, true);
}
