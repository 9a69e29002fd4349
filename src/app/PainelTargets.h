#pragma once

class TPainelView;

// Each figure of the Painel opens the screen that explains it, in the state that shows it:
// the screen is opened in the Painel's main window and put there by its entry point.
void ConnectPainelTargets(TPainelView* painel);
