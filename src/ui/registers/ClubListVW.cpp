/*
 * Builds the club register's form and moves the two point-validity periods between form and record
 * by hand, outside the generic tag-based transfer. PrepareControls fills the restart-type list
 * from the enum helper. LoadRecord lets the base load everything else and then writes the two
 * month counts. saveBtnClick reads the tagged controls and parses the month texts through the club
 * model. When the repository reports a changed validity, it asks whether lots that still hold
 * points are recalculated, then posts with that answer.
 */
#include "ClubListVW.h"

#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "screens/FormControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

// Asked on save only when the repository says the validity changed; "Sim" recalculates the due
// dates of lots with a balance, anything else leaves them as they are.
const QString kApplyToLots = QStringLiteral(
    "A validade mudou. Aplicar aos lotes com saldo deste clube? Sim: o vencimento deles é "
    "recalculado a partir da data de entrada. Não: vale só para os próximos créditos.");

} // namespace

TClubListView::TClubListView(QWidget* parent)
    : TRegisterScreen(QStringLiteral("Cadastro de Clubes"), QStringLiteral("Clube"),
                      QStringLiteral("Clubes"), parent) {
    TEditFields fields(formFields);
    fields.AddText(QStringLiteral("seq"), QStringLiteral("Número"))->setEnabled(false);
    fields.AddText(QStringLiteral("name"), QStringLiteral("Nome"), 32);
    fields
        .AddRadioGroup(QStringLiteral("clubType"), QStringLiteral("Tipo de clube"),
                       {QStringLiteral("CIA Aéreas"), QStringLiteral("Bancos")})
        ->SetColumns(2);
    restarttype = fields.AddDropDownList(QStringLiteral("restarttype"),
                                         QStringLiteral("Tipo de reinício de CPF"));
    fields.AddInteger(QStringLiteral("limitemissions"), QStringLiteral("Limite de CPFs"));
    // read by the model's own rule, which names what it refuses
    validityMonths = fields.AddInteger(QStringLiteral("validityMonths"),
                                       QStringLiteral("Validade dos pontos (meses)"));
    bonusValidityMonths = fields.AddInteger(QStringLiteral("bonusValidityMonths"),
                                            QStringLiteral("Validade dos bônus (meses)"));
    // Tag 0 keeps both month fields out of ObjectToControls and ControlsToObject, which move only
    // kTag controls; LoadRecord and saveBtnClick handle them explicitly instead.
    for (TEditQx* edit : {validityMonths, bonusValidityMonths})
        edit->setProperty("tag", 0);
    noExpiryWithSub = new QCheckBox(
        QStringLiteral("Pontos não vencem com assinatura do clube ativa"), formFields);
    noExpiryWithSub->setObjectName(QStringLiteral("noExpiryWithSub"));
    // Tagged with kTag and named like its property, so the generic transfer loads and saves the
    // checkbox with no code of its own.
    noExpiryWithSub->setProperty("tag", TEditFields::kTag);
    // The blank label puts the checkbox in the field column, under the edits rather than under
    // their captions.
    static_cast<QFormLayout*>(formFields->layout())->addRow(QStringLiteral(" "), noExpiryWithSub);
}

void TClubListView::PrepareControls() {
    // Cleared first so the enum names are not appended a second time each time the controls are
    // prepared.
    restarttype->clear();
    restarttype->addItems(EnumHelper::RestartTypeToList());
}

void TClubListView::LoadRecord(bool isNew) {
    TRegisterScreen::LoadRecord(isNew);
    validityMonths->setAsValue(record->validityMonths);
    bonusValidityMonths->setAsValue(record->bonusValidityMonths);
}

void TClubListView::saveBtnClick() {
    ControlsToObject(record.get(), TEditFields::kTag);
    record->validityMonths =
        TClub::ValidityFromText(validityMonths->text(), validityMonths->objectName());
    record->bonusValidityMonths =
        TClub::ValidityFromText(bonusValidityMonths->text(), bonusValidityMonths->objectName());
    record->Valid();
    // The && short-circuits: with no validity change no question is asked and revalidate is false,
    // so Post leaves existing lots untouched.
    const bool revalidate = repo->ValidityChanged(*record) && MsgConfirm(kApplyToLots) == mrYes;
    if (repo->Post(*record, revalidate))
        Saved();
}
