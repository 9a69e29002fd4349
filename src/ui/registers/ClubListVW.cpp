#include "ClubListVW.h"

#include "data/EnumTypes.h"
#include "screens/FormControls.h"

#include <QComboBox>
#include <QLineEdit>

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
}

void TClubListView::PrepareControls() {
    restarttype->clear();
    restarttype->addItems(EnumHelper::RestartTypeToList());
}
