#pragma once

// Shows the program's messages in real message boxes: "Atenção" with the information icon and
// OK, "Erro" with the error icon and OK, "Confirmação" with the question icon and Sim/Não.
// Needs a QApplication; returns nothing because the previous handler is never restored.
void InstallMessageBoxes();
