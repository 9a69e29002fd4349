/*
 * The finance screen's transfer page: Open fills the combos and starts a new transfer of today,
 * the type combo switches the source list between bank or cash accounts and other outgoing
 * accounts, and each choice rewrites the proposed historic. Confirm reads the controls into a
 * TFinancialTransferModel, validates it, looks up the card for a card transfer and hands it to
 * TFinancialTransferUseCase. The page never closes itself: it emits showRequested, done or closed,
 * and its owner shows or hides it.
 */
#include "TransferPage.h"

#include "FinanceFields.h"

#include "cards/AccountCardRepo.h"
#include "cards/FinancialTransferUseCase.h"
#include "data/HelperUtils.h"
#include "screens/BaseF.h"
#include "screens/ControlBinding.h"
#include "screens/qx_edits_dx.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// With no item chosen (index -1) the name is empty, which proposeHistoric marks as "? ".
QString comboName(const QComboBox* combo) {
    return combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

} // namespace

// Each field comes from TFinanceFields with the label given; the buttons call the click handlers
// through the lambdas passed.
TTransferPage::TTransferPage(TAccountCardRepo* cards, QWidget* parent)
    : QWidget(parent), m_cards(cards) {
    setObjectName(QStringLiteral("abaTransfer"));
    TFinanceFields fields(this, 1);
    transf_eventDay = fields.AddDate("transf_eventDay", QStringLiteral("Data evento"));
    transf_type_ = fields.AddCombo("transf_type_", QStringLiteral("Tipo"));
    transf_type_->setProperty("tag", 0); // read by its item index
    transf_type_->setMinimumContentsLength(12);
    transf_amount = fields.AddMoney("transf_amount", QStringLiteral("Valor"));
    transf_accountCardId = fields.AddCombo("transf_accountCardId", QStringLiteral("Cartão"));
    transf_SourceId = fields.AddCombo("transf_SourceId", QStringLiteral("Origem"));
    lbtransf_SourceId = fields.NameLabel(transf_SourceId, "lbtransf_SourceId");
    transf_DestinyId = fields.AddCombo("transf_DestinyId", QStringLiteral("Destino"));
    transf_historic = fields.AddText("transf_historic", QStringLiteral("Histórico"), kHistoricSize);
    undoTransferBtn = fields.AddButton("undoTransferBtn", QStringLiteral("Voltar"),
                                       [this] { undoTransferBtnClick(); });
    confirmTransferBtn = fields.AddButton("confirmTransferBtn", QStringLiteral("Confirmar"),
                                          [this] { confirmTransferBtnClick(); });
    // Choosing a card, a source or a destiny rewrites the historic, run through TBaseForm::TryRun.
    for (QComboBox* combo : {transf_accountCardId, transf_SourceId, transf_DestinyId})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this] { TBaseForm::TryRun([this] { proposeHistoric(); }); });
    // A change of type may switch the source list before the historic is rewritten.
    connect(transf_type_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { TBaseForm::TryRun([this] { transfTypeChange(); }); });
}

TTransferPage::~TTransferPage() = default;

void TTransferPage::Open() {
    {
        // Without the blocker, clear and the refill would fire transfTypeChange while the other
        // combos still hold an earlier opening's lists.
        const QSignalBlocker quiet(transf_type_);
        transf_type_->clear();
        transf_type_->addItems(EnumHelper::TransferTypeToList());
        transf_type_->setCurrentIndex(int(EnumTransferType::PIX));
    }
    // The type starts as PIX, not a card transfer, so the card combo is off.
    transf_accountCardId->setEnabled(false);
    FillCardCombo(transf_accountCardId, false, transfCards);
    transf_accountCardId->setCurrentIndex(-1);
    // transfTypeChange tells which list the source holds by this label, so it must say "Origem"
    // now that the bank or cash list is loaded.
    lbtransf_SourceId->setText(QStringLiteral("Origem"));
    FillKindCombo(transf_SourceId, {kCashOrBank}, transfSources);
    FillKindCombo(transf_DestinyId, {kCashOrBank}, transfDestinies);
    TFinancialTransferModel transfer;
    transfer.eventDay = TDateTime::today();
    // Writes the new model's values into the controls named "transf_" plus a property.
    TBaseForm::ObjectToControls(this, &transfer, 1, QStringLiteral("transf_"));
    // The combos are unset again after ObjectToControls, so the page opens with no card, source or
    // destiny chosen.
    transf_accountCardId->setCurrentIndex(-1);
    transf_SourceId->setCurrentIndex(-1);
    transf_DestinyId->setCurrentIndex(-1);
    proposeHistoric();
    emit showRequested(QStringLiteral("Transferência de valores"));
    transf_eventDay->setFocus(Qt::OtherFocusReason);
}

void TTransferPage::transfTypeChange() {
    // The source label records which list transf_SourceId holds; the list is refilled only when
    // the type crosses between card and non-card.
    const bool byCard = transf_type_->currentIndex() == int(EnumTransferType::Card);
    const QString others = QStringLiteral("Outras saídas");
    // From PIX to Card the label still says "Origem", so the card is enabled and the source
    // becomes an outgoing account; from Card to Card nothing is refilled and the choice stays.
    if (byCard && lbtransf_SourceId->text() != others) {
        transf_accountCardId->setEnabled(true);
        lbtransf_SourceId->setText(others);
        FillKindCombo(transf_SourceId, {kOuthersOut}, transfSources);
    } else if (!byCard && lbtransf_SourceId->text() == others) {
        transf_accountCardId->setEnabled(false);
        lbtransf_SourceId->setText(QStringLiteral("Origem"));
        FillKindCombo(transf_SourceId, {kCashOrBank}, transfSources);
    }
    proposeHistoric();
}

void TTransferPage::proposeHistoric() {
    // The historic is "<type> <source> <destiny>", with "? " for a side not chosen and an empty
    // type when none is chosen.
    const int type = transf_type_->currentIndex();
    const auto named = [](const QString& name) {
        return name.isEmpty() ? QStringLiteral("? ") : name;
    };
    QString source = comboName(transf_SourceId);
    // For a card transfer with a card chosen, the card's name stands for the source.
    if (type == int(EnumTransferType::Card) && transf_accountCardId->currentIndex() >= 0)
        source = transf_accountCardId->currentText();
    transf_historic->setText(QStringLiteral("%1 %2 %3")
                                 .arg(type >= 0 ? EnumHelper::TransferTypeToStr(type) : QString(),
                                      named(source), named(comboName(transf_DestinyId))));
}

void TTransferPage::confirmTransferBtnClick() {
    TFinancialTransferModel transfer;
    TBaseForm::ControlsToObject(this, &transfer, 1, QStringLiteral("transf_"));
    // what is not chosen is blank
    transfer.accountCardId = ComboSelectedId(transf_accountCardId);
    // Each id is read from its combo's selected item, overriding what ControlsToObject wrote.
    transfer.sourceId = ComboSelectedId(transf_SourceId);
    transfer.destinyId = ComboSelectedId(transf_DestinyId);
    // A date edit holding no digits, only its mask, gives a null event day.
    if (OnlyDigits(transf_eventDay->text()).isEmpty())
        transfer.eventDay = TDateTime();
    // With no type chosen (-1) the first type, index 0, is used.
    transfer.type_ = EnumTransferType(std::max(transf_type_->currentIndex(), 0));
    QString error, property;
    if (!transfer.Valid(error, property)) {
        MsgError(error);
        // The error's property names the control to focus: "transf_" plus it, compared without
        // case, among the page's direct children.
        for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->objectName().compare(QStringLiteral("transf_") + property,
                                              Qt::CaseInsensitive) == 0)
                control->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (transfer.type_ == EnumTransferType::Card) {
        // The model is kept in transferCard because transfer.card only points at it and must stay
        // valid through Run.
        transferCard = m_cards->GetAccountCard(transfer.accountCardId);
        transfer.card = transferCard.get();
    }
    TFinancialTransferUseCase transfers;
    // On failure the page stays open with its values, so the user can correct them.
    if (!transfers.Run(transfer)) {
        MsgWarning(transfers.lastError);
        return;
    }
    emit done();
}

void TTransferPage::undoTransferBtnClick() {
    // Nothing is written: the owner decides what is shown next.
    emit closed();
}
