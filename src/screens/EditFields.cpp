/*
 * Builds the labelled edit controls of form screens and the number helpers around them.
 * TEditFields puts a QFormLayout on the given widget and adds each control as one row through add,
 * which names it and sets its "tag" to kTag. The free New… functions make the same kinds of
 * control for panels that place them themselves, tagging them only when bound, except
 * NewMaskedEdit, which always does. Minimum widths come from font metrics of sample texts or
 * average characters, so a field fits what it takes. ValueOrZero and NewPointsHint read TEditQx
 * values and turn an Exception from AsValue into 0 or an empty hint.
 */
#include "EditFields.h"

#include "FormControls.h"
#include "UserFormat.h"
#include "base/Exception.h"
#include "qx_edits_dx.h"

#include <QLabel>

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

// The layout is installed on formFields; fields keep their size hint instead of stretching, and
// labels sit right-aligned.
TEditFields::TEditFields(QWidget* formFields)
    : m_parent(formFields), m_layout(new QFormLayout(formFields)) {
    m_layout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

template <typename T> T* TEditFields::add(T* control, const QString& name, const QString& label) {
    control->setObjectName(name);
    control->setProperty("tag", kTag);
    // With no label the control spans the whole row, label column included.
    if (label.isEmpty())
        m_layout->addRow(control);
    else
        m_layout->addRow(label, control);
    return control;
}

QLineEdit* TEditFields::AddText(const QString& name, const QString& label, int maxLength) {
    auto* edit = add(new QLineEdit(m_parent), name, label);
    // A maxLength of 0 or less sets neither limit nor width; 100 is capped at 60 average
    // characters plus 16 pixels.
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
        // wide enough for what it takes, within reason
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * std::min(maxLength, 60) +
                              16);
    }
    return edit;
}

QLineEdit* TEditFields::AddMasked(const QString& name, const QString& label,
                                  const QString& inputMask) {
    auto* edit = add(new QLineEdit(m_parent), name, label);
    edit->setInputMask(inputMask);
    // Sized for a date sample whatever the mask.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 24);
    return edit;
}

TEditQx* TEditFields::AddInteger(const QString& name, const QString& label) {
    auto* edit = add(new TEditQx(m_parent), name, label);
    edit->setFormato(fInteger);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 10 + 16);
    return edit;
}

TEditQx* TEditFields::AddMoney(const QString& name, const QString& label) {
    auto* edit = add(new TEditQx(m_parent), name, label);
    edit->setFormato(fNumber);
    edit->setFormatSize(QStringLiteral("0.2"));
    // Sized for an amount in the hundreds of millions with its separators.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) +
                          16);
    return edit;
}

TRadioGroup* TEditFields::AddRadioGroup(const QString& name, const QString& title,
                                        const QStringList& items) {
    // in the column of the edits, as wide as its items
    auto* group = add(new TRadioGroup(title, items, m_parent), name, QStringLiteral(" "));
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    return group;
}

QComboBox* TEditFields::AddDropDownList(const QString& name, const QString& label) {
    auto* combo = add(new QComboBox(m_parent), name, label);
    combo->setEditable(false);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

TEditQx* NewNumberEdit(QWidget* parent, const char* name, TMoedaFormat format, int decimals,
                       bool bound) {
    auto* edit = new TEditQx(parent);
    edit->setObjectName(QLatin1String(name));
    // Without the tag a copy that asks for kTag passes this edit by.
    if (bound)
        edit->setProperty("tag", TEditFields::kTag);
    edit->setFormato(format);
    // The size string is "0." then the decimals: 3 gives "0.3"; the edit starts at 0.
    edit->setFormatSize(QStringLiteral("0.%1").arg(decimals));
    edit->setAsValue(0);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 14 + 16);
    return edit;
}

QComboBox* NewDropDownList(QWidget* parent, const char* name, bool bound) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    if (bound)
        combo->setProperty("tag", TEditFields::kTag);
    combo->setEditable(false);
    // At least 28 characters wide, whatever the items.
    combo->setMinimumContentsLength(28);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QLineEdit* NewMaskedEdit(QWidget* parent, const char* name, const QString& inputMask) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setProperty("tag", TEditFields::kTag);
    edit->setInputMask(inputMask);
    // as wide as a date, and its time when the mask has one
    const QString sample = inputMask.contains(':') ? QStringLiteral("00/00/0000 00:00:00")
                                                   : QStringLiteral("00/00/0000");
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(sample) + 24);
    return edit;
}

double ValueOrZero(const TEditQx* edit) {
    try {
        return edit->AsValue();
    } catch (const Exception&) {
        return 0;
    }
}

QString ThousandsCaption(const QString& caption) {
    return caption + QStringLiteral(" (K = mil pontos)");
}

QLabel* NewPointsHint(QWidget* parent, TEditQx* quantity) {
    auto* hint = new QLabel(parent);
    // Named after its quantity edit: "qty" gives "qtyPoints".
    hint->setObjectName(quantity->objectName() + QStringLiteral("Points"));
    // room for a large quantity from the start: the form does not widen as the text grows
    hint->setMinimumWidth(
        hint->fontMetrics().horizontalAdvance(QStringLiteral("= 000.000.000.000 pontos")));
    // A value that does not parse clears the hint; blank text shows nothing; otherwise 2.5
    // thousands shows 2500 points through FormatNumber with no decimals.
    const auto follow = [hint, quantity] {
        double thousands = 0;
        try {
            thousands = quantity->AsValue();
        } catch (const Exception&) {
            hint->clear();
            return;
        }
        hint->setText(quantity->text().trimmed().isEmpty()
                          ? QString()
                          : QStringLiteral("= %1 pontos").arg(FormatNumber(thousands * 1000, 0)));
    };
    // The hint is the connection's context, so the update stops when the hint is destroyed; the
    // first call fills it for the text already there.
    QObject::connect(quantity, &QLineEdit::textChanged, hint, follow);
    follow();
    return hint;
}
