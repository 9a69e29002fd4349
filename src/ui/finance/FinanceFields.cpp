/*
 * Builds the labelled controls of finance pages and moves a register screen between its list and a
 * hidden side tab. A TFinanceFields either lays out a whole page (a QVBoxLayout holding its form,
 * a stretch and a right-aligned button row) or appends rows to a form laid out elsewhere. Each Add
 * method creates its control under m_parent, names it, stamps it with the instance's tag and adds
 * it as a form row; buttons go only to the bottom row. A side page is added hidden with
 * AddSidePage, shown with a caption by ShowSidePage, and left for abaGrid by LeaveSidePage.
 */
#include "FinanceFields.h"

#include "screens/BaseF.h"
#include "screens/BaseVW.h"
#include "screens/DataGrid.h"
#include "screens/qx_edits_dx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fields keep their size hint instead of stretching across the form, so the minimum widths the Add
// methods set decide how wide each field is.
QFormLayout* newForm() {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

} // namespace

// The layout is installed on page, which then owns the form and the button row; the stretch
// between them keeps the buttons at the bottom, and the stretch put first into m_buttons pushes
// every later button to the right.
TFinanceFields::TFinanceFields(QWidget* page, int tag)
    : m_parent(page), m_form(newForm()), m_buttons(new QHBoxLayout), m_tag(tag) {
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(m_form);
    layout->addStretch();
    m_buttons->addStretch();
    layout->addLayout(m_buttons);
}

// m_buttons stays null here, so AddButton needs an instance made with the page constructor.
TFinanceFields::TFinanceFields(QFormLayout* form, QWidget* parent, int tag)
    : m_parent(parent), m_form(form), m_tag(tag) {}

// Per the header, the object name is the page's prefix plus the model property, and together with
// the tag it is what picks the control when a model is copied to or from the page.
template <typename T> T* TFinanceFields::add(T* control, const char* name, const QString& label) {
    control->setObjectName(QLatin1String(name));
    control->setProperty("tag", m_tag);
    m_form->addRow(label, control);
    return control;
}

QLineEdit* TFinanceFields::AddDate(const char* name, const QString& label) {
    auto* edit = add(new QLineEdit(m_parent), name, label);
    edit->setInputMask(TBaseView::DateMask);
    // Wide enough for a full date in the current font, plus 24 pixels for frame and padding.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 24);
    return edit;
}

TEditQx* TFinanceFields::AddMoney(const char* name, const QString& label) {
    auto* edit = add(new TEditQx(m_parent), name, label);
    edit->setFormato(fMoney);
    // Sized for the widest money value expected, plus the same 24 pixels of padding.
    edit->setMinimumWidth(
        edit->fontMetrics().horizontalAdvance(QStringLiteral("R$ 000.000.000,00")) + 24);
    return edit;
}

QComboBox* TFinanceFields::AddCombo(const char* name, const QString& label) {
    auto* combo = add(new QComboBox(m_parent), name, label);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // At least 30 characters wide even while empty; AdjustToContents lets longer items widen it.
    combo->setMinimumContentsLength(30);
    return combo;
}

QLineEdit* TFinanceFields::AddText(const char* name, const QString& label, int maxLength) {
    auto* edit = add(new QLineEdit(m_parent), name, label);
    edit->setMaxLength(maxLength);
    // The width follows maxLength but stops at 60 average characters: maxLength 5 gives 5 widths
    // plus 16, maxLength 1000 gives 60 widths plus 16.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * std::min(maxLength, 60) + 16);
    return edit;
}

QCheckBox* TFinanceFields::AddCheck(const char* name, const QString& caption) {
    // The caption sits on the box itself, so its form row gets an empty label.
    auto* box = add(new QCheckBox(caption, m_parent), name, QString());
    return box;
}

QPushButton* TFinanceFields::AddButton(const char* name, const QString& caption,
                                       const std::function<void()>& action) {
    auto* button = new QPushButton(caption, m_parent);
    button->setObjectName(QLatin1String(name));
    // Buttons appear left to right in call order after the leading stretch, so the row is
    // right-aligned.
    m_buttons->addWidget(button);
    // The lambda holds its own copy of action, so the caller's std::function may go out of scope;
    // with button as context the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button,
                     [action] { TBaseForm::TryRun(action); });
    return button;
}

QLabel* TFinanceFields::NameLabel(QWidget* field, const char* name) const {
    // Null when the row has no QLabel for this field; nothing is named then, and the caller gets
    // null.
    auto* label = qobject_cast<QLabel*>(m_form->labelForField(field));
    if (label)
        label->setObjectName(QLatin1String(name));
    return label;
}

void AddSidePage(TBaseView& view, QWidget* tab) {
    // The tab is added without text and hidden at once, so it shows only after ShowSidePage.
    view.page->addTab(tab, QString());
    view.page->setTabVisible(view.page->indexOf(tab), false);
}

void ShowSidePage(TBaseView& view, QWidget* tab, const QString& caption) {
    // The caption is set on every showing because it can differ per record.
    view.page->setTabText(view.page->indexOf(tab), caption);
    view.page->setTabVisible(view.page->indexOf(tab), true);
    view.page->setCurrentWidget(tab);
}

void LeaveSidePage(TBaseView& view, QWidget* tab) {
    // The list is made current before the tab is hidden, so the hidden tab is never left as the
    // current one.
    view.page->setCurrentWidget(view.abaGrid);
    view.page->setTabVisible(view.page->indexOf(tab), false);
    // Focus is given only when the grid can take it; a hidden or disabled widget cannot hold
    // focus.
    if (view.grid->isVisible() && view.grid->isEnabled())
        view.grid->setFocus(Qt::OtherFocusReason);
}
