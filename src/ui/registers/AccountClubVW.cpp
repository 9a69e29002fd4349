/*
 * A register of memberships, each an account paired with a club, plus a hidden "Assinatura" tab
 * for the plans of the selected membership. The plan tab opens from the toolbar with a grid of
 * that membership's active plans and disables the toolbar meanwhile. Adding or updating loads one
 * plan into a form that takes the grid's place, and saving or going back shows the grid again.
 * Values move between models and controls by tag, with a name prefix on the plan form. The flag
 * m_loading keeps the type and quantity handlers from rewriting fields while a plan is being
 * loaded.
 */
#include "AccountClubVW.h"

#include "base/Exception.h"
#include "cards/AccountCardRepo.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/PlanTypeRepo.h"
#include "registers/AcClubSignatureRepo.h"
#include "registers/AccountClubRepo.h"
#include "registers/RemoveAccountClubUseCase.h"
#include "screens/DataGrid.h"
#include "screens/UserFormat.h"
#include "screens/qx_edits_dx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Controls carrying this tag are the ones ObjectToControls and ControlsToObject copy values
// through.
constexpr int kTag = TEditFields::kTag;
// Every control of the plan form is named with this prefix, and it is passed alongside the tag
// when a plan is copied to or from the controls.
const QString kSign = QStringLiteral("sign_");

// Names a control made by hand and gives it the tag, so the copy routines pick it up like the
// controls made by the helpers.
template <typename T> T* bound(T* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    control->setProperty("tag", kTag);
    return control;
}

} // namespace

TAccountClubView::TAccountClubView(QWidget* parent)
    : TRegisterView(QStringLiteral("Cadastro de Clubes/Contas"), QStringLiteral("Clube"),
                    QStringLiteral("Clubes"), parent),
      repo(TSingleton<TAccountClubRepo>::GetInstance()),
      signRepo(TSingleton<TAcClubSignatureRepo>::GetInstance()),
      currentClub(std::make_unique<TAccountClub>()),
      currentSign(std::make_unique<TAcClubSignaturePointModel>()) {
    // The membership's own fields are the account, the club and the date it started.
    TEditFields fields(formFields);
    accountid = fields.AddDropDownList(QStringLiteral("accountid"), QStringLiteral("Conta"));
    clubid = fields.AddDropDownList(QStringLiteral("clubid"), QStringLiteral("Clube"));
    for (QComboBox* combo : {accountid, clubid})
        combo->setMinimumContentsLength(28);
    signedat = fields.AddMasked(QStringLiteral("signedat"), QStringLiteral("Membro desde"),
                                TBaseView::DateMask);
    signedat->setMaxLength(10);

    signaturesBtn =
        AddToolButton(toolbar, "signaturesBtn", QStringLiteral("Assinatura do clube"),
                      QStyle::SP_FileDialogDetailedView, [this] { signaturesBtnClick(); });
    buildPlanPage();
}

TAccountClubView::~TAccountClubView() = default;

void TAccountClubView::buildPlanPage() {
    // Built once and kept hidden; signaturesBtnClick shows it for one membership at a time.
    abaAssinatura = new QWidget(page);
    abaAssinatura->setObjectName(QStringLiteral("abaAssinatura"));
    auto* layout = new QVBoxLayout(abaAssinatura);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* bar = NewToolRow(abaAssinatura);
    addSignBtn = AddToolButton(bar, "addSignBtn", QString(), QStyle::SP_FileIcon,
                               [this] { addSignBtnClick(true); });
    updateSignBtn =
        AddToolButton(bar, "updateSignBtn", QString(), QStyle::SP_FileDialogDetailedView,
                      [this] { addSignBtnClick(false); });
    removeSignBtn = AddToolButton(bar, "removeSignBtn", QString(), QStyle::SP_TrashIcon,
                                  [this] { removeSignBtnClick(); });
    undoViewSignBtn = AddToolButton(bar, "undoViewSignBtn", QString(), QStyle::SP_ArrowBack,
                                    [this] { undoViewSignBtnClick(); });
    layout->addWidget(bar);
    gridSign = new TDataGrid(abaAssinatura);
    gridSign->setObjectName(QStringLiteral("gridSign"));
    layout->addWidget(gridSign, 1);

    // The grid and this form share the tab's layout, and the handlers keep only one of them
    // visible.
    scrollSign = new QScrollArea(abaAssinatura);
    scrollSign->setObjectName(QStringLiteral("scrollSign"));
    scrollSign->setWidgetResizable(true);
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    sign_pointtype = new QComboBox(panel);
    sign_pointtype->setObjectName(QStringLiteral("sign_pointtype"));
    sign_pointtype->addItems({QStringLiteral("Assinatura"), QStringLiteral("Bônus")});
    form->addRow(QStringLiteral("Tipo"), sign_pointtype);
    sign_quantity = NewNumberEdit(panel, "sign_quantity", fNumber, 1);
    SpeedButton2 = new QPushButton(QStringLiteral("+1K"), panel);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton1 = new QPushButton(QStringLiteral("+10K"), panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    auto* quantityBox = new QWidget(panel);
    auto* quantityRow = new QHBoxLayout(quantityBox);
    quantityRow->setContentsMargins(0, 0, 0, 0);
    quantityRow->addWidget(sign_quantity);
    quantityRow->addWidget(SpeedButton2);
    quantityRow->addWidget(SpeedButton1);
    quantityRow->addStretch();
    quantityBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("Qtde em K"), quantityBox);
    sign_cost = NewNumberEdit(panel, "sign_cost", fNumber, 2);
    form->addRow(QStringLiteral("Custo"), sign_cost);
    sign_startsat = NewMaskedEdit(panel, "sign_startsat", TBaseView::DateMask);
    form->addRow(QStringLiteral("Assinado em"), sign_startsat);
    sign_endsat = NewMaskedEdit(panel, "sign_endsat", TBaseView::DateMask);
    form->addRow(QStringLiteral("Termina em"), sign_endsat);
    sign_daypoint = NewNumberEdit(panel, "sign_daypoint", fInteger, 0);
    form->addRow(QStringLiteral("Dia para pontuar"), sign_daypoint);
    // Enabled only for a bonus plan (type index 1), as a range such as 1-3 or a list such as
    // 3,6,9.
    sign_interval = bound(new QLineEdit(panel), "sign_interval");
    sign_interval->setMaxLength(64);
    sign_interval->setMinimumWidth(sign_interval->fontMetrics().averageCharWidth() * 40);
    form->addRow(QStringLiteral("Intervalo. 1-3 ou 3,6,9"), sign_interval);
    sign_historic = bound(new QLineEdit(panel), "sign_historic");
    sign_historic->setMaxLength(64);
    sign_historic->setMinimumWidth(sign_historic->fontMetrics().averageCharWidth() * 56);
    form->addRow(QStringLiteral("Histórico"), sign_historic);
    sign_accountCardId = NewDropDownList(panel, "sign_accountCardId");
    form->addRow(QStringLiteral("Cartão de Crédito"), sign_accountCardId);
    sign_vinculateRecurrence = bound(
        new QCheckBox(QStringLiteral("Cadastrar ou alterar recorrência no financeiro"), panel),
        "sign_vinculateRecurrence");
    form->addRow(QString(), sign_vinculateRecurrence);
    sign_planid = NewDropDownList(panel, "sign_planid");
    form->addRow(QString(), sign_planid);
    sign_recurrenceInfo = bound(new QPlainTextEdit(panel), "sign_recurrenceInfo");
    sign_recurrenceInfo->setEnabled(false);
    sign_recurrenceInfo->setMaximumHeight(sign_recurrenceInfo->fontMetrics().lineSpacing() * 5);
    form->addRow(QString(), sign_recurrenceInfo);
    sign_dayRecurrence = NewNumberEdit(panel, "sign_dayRecurrence", fInteger, 0);
    label_dayRecurrence = new QLabel(QStringLiteral("Dia recorrência"), panel);
    label_dayRecurrence->setObjectName(QStringLiteral("label_dayRecurrence"));
    label_dayRecurrence->setBuddy(sign_dayRecurrence);
    form->addRow(label_dayRecurrence, sign_dayRecurrence);
    saveSignBtn = new QPushButton(QStringLiteral("Salvar"), panel);
    saveSignBtn->setObjectName(QStringLiteral("saveSignBtn"));
    undoSignBtn = new QPushButton(QStringLiteral("Voltar"), panel);
    undoSignBtn->setObjectName(QStringLiteral("undoSignBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveSignBtn);
    buttons->addWidget(undoSignBtn);
    buttons->addStretch();
    form->addRow(buttons);
    scrollSign->setWidget(panel);
    layout->addWidget(scrollSign, 1);
    scrollSign->hide();
    page->addTab(abaAssinatura, QStringLiteral("Assinatura"));
    page->setTabVisible(page->indexOf(abaAssinatura), false);

    // The form's handlers run through TryRun, except going back.
    connect(sign_pointtype, &QComboBox::currentIndexChanged, this,
            [this] { TryRun([this] { sign_pointtypeChange(); }); });
    connect(sign_quantity, &QLineEdit::textChanged, this,
            [this] { TryRun([this] { sign_quantityChange(); }); });
    connect(sign_startsat, &QLineEdit::editingFinished, this,
            [this] { TryRun([this] { sign_startsatExit(); }); });
    // Each speed button adds its amount in K to the quantity: 5 with "+10K" becomes 15. The amount
    // is captured by value, since the loop's pair is gone by the time a click arrives.
    for (auto [button, amount] : {std::pair{SpeedButton2, 1.0}, std::pair{SpeedButton1, 10.0}})
        connect(button, &QPushButton::clicked, this, [this, amount] {
            TryRun([&] { sign_quantity->setAsValue(sign_quantity->AsValue() + amount); });
        });
    connect(saveSignBtn, &QPushButton::clicked, this,
            [this] { TryRun([this] { saveSignBtnClick(); }); });
    connect(undoSignBtn, &QPushButton::clicked, this, [this] { undoSignBtnClick(); });
}

TBaseData* TAccountClubView::OpenGrid() {
    TBaseData* data = repo->GetDataSetActives();
    // Hidden again whenever the grid opens, so plans of an earlier membership aren't left on show.
    page->setTabVisible(page->indexOf(abaAssinatura), false);
    return data;
}

// ---- memberships ------------------------------------------------------------------------

void TAccountClubView::LoadRecord(bool isNew) {
    // A new membership starts from an empty model; otherwise it is read by the grid's current id.
    currentClub = isNew ? std::make_unique<TAccountClub>() : repo->GetAccountClub(CurrentId());
    // The account and club lists are reloaded and the combos refilled before the model's values
    // are put into them, so the membership's account and club can be selected.
    accounts = repo->GetSelectModel(QString(), QStringLiteral("account"));
    clubs = repo->GetSelectModel(QString(), QStringLiteral("club"));
    FillCombo(accountid, accounts);
    FillCombo(clubid, clubs);
    ObjectToControls(currentClub.get(), kTag);
}

void TAccountClubView::saveBtnClick() {
    // Checked after the copy, account first: a blank id raises an exception naming the combo at
    // fault, and nothing is posted.
    ControlsToObject(currentClub.get(), kTag);
    if (currentClub->accountid.trimmed().isEmpty())
        throw Exception(QStringLiteral("Selecione a conta por favor"), accountid->objectName());
    if (currentClub->clubid.trimmed().isEmpty())
        throw Exception(QStringLiteral("Selecione o clube por favor"), clubid->objectName());
    // Saved runs only when the repository accepts the post.
    if (repo->Post(*currentClub))
        Saved();
}

void TAccountClubView::RemoveRecord() {
    TRemoveAccountClubUseCase remove;
    Removed(remove.Run(CurrentId()), remove);
}

// ---- plans ------------------------------------------------------------------------------

void TAccountClubView::setToolbarEnabled(bool enabled) {
    // Each tool button is disabled one by one as well, so no membership action runs while the plan
    // tab is open.
    toolbar->setEnabled(enabled);
    for (QToolButton* button : toolbar->findChildren<QToolButton*>())
        button->setEnabled(enabled);
}

void TAccountClubView::signaturesBtnClick() {
    if (!HasRecord())
        return;
    // Without a current membership the button does nothing.
    const QString id = CurrentId();
    const auto membership = repo->GetModel(id);
    dataSetSign = signRepo->GetDataSetActives(id);
    gridSign->SetDataSet(dataSetSign);
    // The tab's title, "Assinatura <club> <account>", is also what sign_quantityChange builds the
    // plan's history text from.
    page->setTabText(
        page->indexOf(abaAssinatura),
        QStringLiteral("Assinatura %1 %2").arg(membership->clubName, membership->accountName));
    page->setTabVisible(page->indexOf(abaAssinatura), true);
    page->setCurrentWidget(abaAssinatura);
    gridSign->show();
    scrollSign->hide();
    setToolbarEnabled(false);
}

void TAccountClubView::undoViewSignBtnClick() {
    page->setCurrentWidget(abaGrid);
    page->setTabVisible(page->indexOf(abaAssinatura), false);
    setToolbarEnabled(true);
}

void TAccountClubView::addSignBtnClick(bool isNew) {
    // Updating needs a plan in the grid; adding doesn't.
    if (!isNew && (!dataSetSign || dataSetSign->IsEmpty()))
        return;
    LoadSignature(isNew);
    scrollSign->show();
    gridSign->hide();
}

void TAccountClubView::LoadSignature(bool isNew) {
    // The guard's destructor clears the flag even when loading throws, so the handlers don't stay
    // muted.
    m_loading = true;
    const struct Loaded {
        bool& flag;
        ~Loaded() { flag = false; }
    } loaded{m_loading};
    if (isNew) {
        currentSign = std::make_unique<TAcClubSignaturePointModel>();
        currentSign->accountClubId = CurrentId();
    } else {
        currentSign = signRepo->GetModel(dataSetSign->fstr(QStringLiteral("id")));
    }
    // The plans offered are expense kinds, minus those marked as cash or bank.
    plans = TSingleton<TPlanTypeRepo>::GetInstance()->GetByKind({kExpense});
    std::erase_if(plans, [](const auto& plan) { return plan->isCashOrBank != 0; });
    FillObjects(sign_planid, plans);
    cards = TSingleton<TAccountCardRepo>::GetInstance()->GetListModel(false);
    FillObjects(sign_accountCardId, cards);
    ObjectToControls(currentSign.get(), kTag, kSign);
    sign_pointtype->setEnabled(isNew);
    // A new plan starts with no type chosen (index -1); an existing one shows 0 for ptSign and 1
    // for any other type, and can't change it.
    sign_pointtype->setCurrentIndex(isNew ? -1 : currentSign->pointType == ptSign ? 0 : 1);
    const int type = sign_pointtype->currentIndex();
    // With no type chosen, cost, end date and interval are disabled and the recurrence controls
    // hidden.
    sign_cost->setEnabled(type == 0);
    sign_endsat->setEnabled(type == 0);
    sign_interval->setEnabled(type == 1);
    const bool subscription = type == 0;
    for (QWidget* control :
         std::initializer_list<QWidget*>{sign_vinculateRecurrence, sign_planid, sign_recurrenceInfo,
                                         sign_dayRecurrence, label_dayRecurrence})
        control->setVisible(subscription);
}

// Also fired by the setCurrentIndex of LoadSignature; while loading it only sets what is enabled
// and visible.
void TAccountClubView::sign_pointtypeChange() {
    const int type = sign_pointtype->currentIndex();
    sign_cost->setEnabled(type == 0);
    sign_endsat->setEnabled(type == 0);
    sign_accountCardId->setEnabled(type == 0);
    sign_interval->setEnabled(type == 1);
    for (QWidget* control :
         std::initializer_list<QWidget*>{sign_vinculateRecurrence, sign_planid, sign_recurrenceInfo,
                                         sign_dayRecurrence, label_dayRecurrence})
        control->setVisible(type == 0);
    if (m_loading)
        return;
    // A type chosen by the user rewrites the history and empties what the new type doesn't use:
    // the cost to 0, the end date and the interval blank.
    sign_quantityChange();
    if (!sign_cost->isEnabled())
        sign_cost->setAsValue(0);
    if (!sign_endsat->isEnabled())
        sign_endsat->clear();
    if (!sign_interval->isEnabled())
        sign_interval->clear();
}

// Nothing is written while loading or before a type is chosen.
void TAccountClubView::sign_quantityChange() {
    const int type = sign_pointtype->currentIndex();
    if (m_loading || type == -1)
        return;
    const QString word = type != 0 ? QStringLiteral("Bonus") : QStringLiteral("Assinatura");
    const QString other = type != 0 ? QStringLiteral("Assinatura") : QStringLiteral("Bonus");
    const double quantity = ValueOrZero(sign_quantity);
    // Every occurrence of the other type's word in the tab title is replaced: with "Assinatura X
    // Y", a bonus and quantity 10, the history becomes "Bonus X Y 10K".
    sign_historic->setText(page->tabText(page->indexOf(abaAssinatura)).replace(other, word) +
                           QStringLiteral(" ") + FloatToStr(quantity) + QStringLiteral("K"));
}

void TAccountClubView::sign_startsatExit() {
    // A day already set is kept; a zero day takes the start date's day, so a start on 15/03/2024
    // sets 15.
    if (sign_daypoint->AsInteger() != 0)
        return;
    sign_daypoint->setAsValue(MaskedDateTime(sign_startsat).date().day());
}

void TAccountClubView::saveSignBtnClick() {
    ControlsToObject(currentSign.get(), kTag, kSign);
    // Index 0 posts ptSign; any other index, -1 included, posts ptBonus.
    currentSign->pointType = qint16(sign_pointtype->currentIndex() == 0 ? ptSign : ptBonus);
    try {
        // A post refused without an exception leaves the form open as it is.
        if (!signRepo->Post(*currentSign))
            return;
    } catch (const Exception& refusal) {
        // the recurrence's refusals are about its account and its day
        if (refusal.message().startsWith(QStringLiteral("Nenhum plano de contas")))
            sign_planid->setFocus(Qt::OtherFocusReason);
        else if (refusal.message().startsWith(QStringLiteral("Formato de validade")))
            sign_dayRecurrence->setFocus(Qt::OtherFocusReason);
        // Rethrown after the focus moves, so the message is still shown.
        throw;
    }
    // The grid is refreshed to show the saved plan before it replaces the form.
    dataSetSign->Refresh();
    undoSignBtnClick();
}

void TAccountClubView::undoSignBtnClick() {
    scrollSign->hide();
    gridSign->show();
}

void TAccountClubView::removeSignBtnClick() {
    // Needs a current row and the user's confirmation.
    if (!dataSetSign || dataSetSign->IsEmpty() || dataSetSign->CurrentRow() < 0)
        return;
    if (MsgConfirm(QStringLiteral("Deseja mesmo excluir o registro?")) != mrYes)
        return;
    // The grid is refreshed only when the removal succeeds.
    if (signRepo->Remove(dataSetSign->fstr(QStringLiteral("id"))))
        dataSetSign->Refresh();
}
