#include "FinancialRecurrenceApplyModal.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/ApplyFinancialRecurrenceUseCase.h"
#include "finance/FinancialRecurrenceRepo.h"
#include "screens/BaseF.h"
#include "screens/BaseVW.h"
#include "screens/UserFormat.h"
#include "screens/qx_edits_dx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTag = 2;
const QString kPrefix = QStringLiteral("conta_");

QString monthCaption(const QString& appliedMonth, TDateTime day) {
    return QStringLiteral("Alterar mês de recorrencia de %1 para %2")
        .arg(appliedMonth, day.date().toString(QStringLiteral("yyyy-MM")));
}

} // namespace

TFinancialRecurrenceApplyModal::TFinancialRecurrenceApplyModal(const QString& recurrenceId,
                                                               QWidget* parent)
    : QDialog(parent), contaRecurrenceId(recurrenceId),
      currentRecurrence(TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetById(recurrenceId)),
      currentForecast(std::make_unique<TFinancialForecast>()) {
    setObjectName(QStringLiteral("FinancialRecurrenceApplyModal"));
    auto* layout = new QVBoxLayout(this);
    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    layout->addWidget(page);
    abaCtpCar = new QWidget(page);
    abaCtpCar->setObjectName(QStringLiteral("abaCtpCar"));
    auto* column = new QVBoxLayout(abaCtpCar);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(form);
    column->addStretch();
    const auto tagged = [](auto* control, const char* name) {
        control->setObjectName(QLatin1String(name));
        control->setProperty("tag", kTag);
        return control;
    };
    const auto date = [&](const char* name) {
        auto* edit = tagged(new QLineEdit(abaCtpCar), name);
        edit->setInputMask(TBaseView::DateMask);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) +
                              24);
        return edit;
    };
    conta_eventday = date("conta_eventday");
    form->addRow(QStringLiteral("Data evento"), conta_eventday);
    conta_dueat = date("conta_dueat");
    form->addRow(QStringLiteral("Data vencimento"), conta_dueat);
    connect(conta_dueat, &QLineEdit::editingFinished, this,
            [this] { TBaseForm::TryRun([this] { contaDueatExit(); }); });
    conta_amount = tagged(new TEditQx(abaCtpCar), "conta_amount");
    conta_amount->setFormato(fMoney);
    conta_amount->setMinimumWidth(
        conta_amount->fontMetrics().horizontalAdvance(QStringLiteral("000.000,00")) + 24);
    form->addRow(QStringLiteral("Valor"), conta_amount);
    conta_historic = tagged(new QLineEdit(abaCtpCar), "conta_historic");
    conta_historic->setMaxLength(64);
    conta_historic->setMinimumWidth(conta_historic->fontMetrics().averageCharWidth() * 50);
    form->addRow(QStringLiteral("Histórico"), conta_historic);
    updateApplyMonth = new QCheckBox(abaCtpCar);
    updateApplyMonth->setObjectName(QStringLiteral("updateApplyMonth"));
    form->addRow(QString(), updateApplyMonth);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    undoContaBtn = new QPushButton(QStringLiteral("Voltar"), abaCtpCar);
    undoContaBtn->setObjectName(QStringLiteral("undoContaBtn"));
    saveContaBtn = new QPushButton(QStringLiteral("Save"), abaCtpCar);
    saveContaBtn->setObjectName(QStringLiteral("saveContaBtn"));
    buttons->addWidget(undoContaBtn);
    buttons->addWidget(saveContaBtn);
    column->addLayout(buttons);
    connect(undoContaBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveContaBtn, &QPushButton::clicked, this,
            [this] { TBaseForm::TryRun([this] { saveContaBtnClick(); }); });

    const bool withCard = !currentRecurrence->accountCardId.trimmed().isEmpty();
    setWindowTitle(withCard ? QStringLiteral("Cadastro de contas")
                            : QStringLiteral("Cadastro de contas ou lançamentos"));
    page->addTab(abaCtpCar, QStringLiteral("Cadastro de Contas a ") +
                                (withCard || currentRecurrence->direction == goOut
                                     ? QStringLiteral("pagar")
                                     : QStringLiteral("receber")));

    const TDateTime proposed = currentRecurrence->ProposedDay();
    currentForecast->dueAt = proposed;
    currentForecast->eventDay = proposed;
    currentForecast->status = fsOpen;
    currentForecast->direction = currentRecurrence->direction;
    currentForecast->planId = currentRecurrence->planId;
    currentForecast->amount = currentRecurrence->amount;
    currentForecast->historic = currentRecurrence->historic;
    currentForecast->accountCardId = currentRecurrence->accountCardId;
    TBaseForm::ObjectToControls(this, currentForecast.get(), kTag, kPrefix);
    updateApplyMonth->setChecked(true);
    updateApplyMonth->setToolTip(currentRecurrence->appliedMonth);
    updateApplyMonth->setText(monthCaption(currentRecurrence->appliedMonth, proposed));
    page->setCurrentWidget(abaCtpCar);
}

TFinancialRecurrenceApplyModal::~TFinancialRecurrenceApplyModal() = default;

void TFinancialRecurrenceApplyModal::contaDueatExit() {
    TDateTime due;
    if (TryMaskedDateTime(conta_dueat, due))
        updateApplyMonth->setText(monthCaption(currentRecurrence->appliedMonth, due));
}

void TFinancialRecurrenceApplyModal::saveContaBtnClick() {
    TBaseForm::ControlsToObject(this, currentForecast.get(), kTag, kPrefix);
    TApplyFinancialRecurrenceUseCase apply;
    if (!apply.Run(*currentForecast, contaRecurrenceId, updateApplyMonth->isChecked())) {
        currentForecast->id.clear(); // a second try is a new forecast again
        MsgError(apply.lastError);
        return;
    }
    accept();
}
