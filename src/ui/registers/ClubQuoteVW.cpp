/*
 * Register of market quotes: one price per thousand points for a club on a day, read from a club
 * list, a masked date and a money field. saveBtnClick validates the model, then asks up to two
 * questions before writing. The first is whether to replace another quote of the same club and
 * day, which switches the write from Post to Replace. The second is whether to keep a price more
 * than half away from the club's quote before that day. Refusing either one returns without
 * saving.
 */
#include "ClubQuoteVW.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "registers/ClubQuoteRepo.h"
#include "screens/qx_edits_dx.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Only controls carrying this tag are copied between the form and the quote model.
constexpr int kTag = TEditFields::kTag;

QString dayText(TDateTime day) {
    return day.date().toString(QStringLiteral("dd/MM/yyyy"));
}

// a slipped comma (2850 typed for 28,50) lands far more than half away
bool farFrom(Money price, Money previous) {
    // Compares in whole cents and doubles the gap, so no fraction is needed. For a previous 28,50
    // (2850 cents), a price of 45,00 gives a gap of 1650 and 3300 > 2850, so it is far, while
    // 40,00 gives 2300 and is not. Exactly half away is not far, and with a previous price of zero
    // any change counts as far.
    return 2 * (price - previous).abs().cents() > previous.cents();
}

} // namespace

TClubQuoteView::TClubQuoteView(QWidget* parent)
    : TRegisterView(QStringLiteral("Cotação do milheiro"), QStringLiteral("Cotação"),
                    QStringLiteral("Cotações"), parent),
      repo(TSingleton<TClubQuoteRepo>::GetInstance()), record(std::make_unique<TClubQuote>()) {
    TEditFields fields(formFields);
    clubId = fields.AddDropDownList(QStringLiteral("clubId"), QStringLiteral("Clube"));
    clubId->setMinimumContentsLength(28);
    quotedAt =
        fields.AddMasked(QStringLiteral("quotedAt"), QStringLiteral("Data"), TBaseView::DateMask);
    quotedAt->setMaxLength(10);
    price = fields.AddMoney(QStringLiteral("price"), QStringLiteral("Valor do milheiro (R$)"));
}

TClubQuoteView::~TClubQuoteView() = default;

TBaseData* TClubQuoteView::OpenGrid() {
    // Lists only the quotes the repository counts as active.
    return repo->GetDataSetActives();
}

void TClubQuoteView::LoadRecord(bool isNew) {
    if (isNew) {
        record = std::make_unique<TClubQuote>();
        // A new quote starts on today's date; the user can still type another.
        record->quotedAt = TDateTime::today();
    } else {
        record = repo->GetById(CurrentId());
    }
    // The club list is rebuilt on every load before the controls are filled, so the combo can
    // select the record's club.
    clubs = repo->GetSelectModel(QString(), QStringLiteral("club"));
    FillCombo(clubId, clubs);
    ObjectToControls(record.get(), kTag);
}

void TClubQuoteView::saveBtnClick() {
    record->quotedAt = TDateTime(); // a date field left blank is no date
    ControlsToObject(record.get(), kTag);
    QString error;
    QString property;
    if (!record->Valid(error, property))
        throw Exception(error, property);
    std::unique_ptr<TClubQuote> existing;
    // The replacement question comes first and also fills existing; a "no" to either question
    // leaves the form as typed and writes nothing.
    if (!confirmReplacing(existing) || !confirmFarFromPrevious())
        return;
    // With another quote on that day the record takes its place through Replace; otherwise it is
    // posted as usual.
    if (existing ? repo->Replace(*record, *existing) : repo->Post(*record))
        Saved();
}

bool TClubQuoteView::confirmReplacing(std::unique_ptr<TClubQuote>& existing) {
    // Passing the record's own id keeps a quote being edited from being mistaken for another quote
    // of the same day.
    existing = repo->GetOtherOnDay(record->clubId, record->quotedAt, record->id);
    // The lookup always returns an object, which is dereferenced here; an empty id is what signals
    // that no other quote exists.
    if (existing->id.isEmpty()) {
        existing.reset();
        return true;
    }
    return MsgConfirm(QStringLiteral("Já existe cotação de %1 em %2 (R$ %3). Substituir?")
                          .arg(clubId->currentText(), dayText(existing->quotedAt),
                               existing->price.format())) == mrYes;
}

bool TClubQuoteView::confirmFarFromPrevious() {
    // One day earlier, so the comparison is with a quote from before this record's day and never
    // with one of the same day.
    const TDateTime dayBefore(record->quotedAt.dateOnly().value() - 1);
    const auto previous = repo->QuoteAt(record->clubId, dayBefore);
    // With no earlier quote, or one close enough, the save goes ahead without asking.
    if (!previous || !farFrom(record->price, previous->price))
        return true;
    return MsgConfirm(QStringLiteral("A cotação de R$ %1 difere mais de 50% da anterior de %2 "
                                     "(R$ %3 em %4). Gravar assim mesmo?")
                          .arg(record->price.format(), clubId->currentText(),
                               previous->price.format(), dayText(previous->quotedAt))) == mrYes;
}

void TClubQuoteView::RemoveRecord() {
    // The grid is refreshed only when the repository reports that the removal happened.
    if (repo->Remove(CurrentId()))
        GridDataSet()->Refresh();
}
