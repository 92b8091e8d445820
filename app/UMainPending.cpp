/*
 * Gives three of the window's commands empty bodies that do nothing when called.
 */
#include "app/UMain.h"
void TFrMain::ComboBox1Change() {}
void TFrMain::Button1Click() {}
void TFrMain::Button6Click() {}
