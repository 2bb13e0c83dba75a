/*
 * Registers the till's screens in one pass: the loading page directly, the others through
 * functions declared here by hand, so no screen's header is included. They all receive the same
 * ScreenSetup, and with it one controller and one registry. A declaration without its definition
 * shows up only when linking.
 */
#include "app/screens/screens.h"

namespace quendrix {

// Each screen's folder holds its registration; a new screen adds one line to each list.
void addSetupScreen(ScreenSetup& setup);
void addHomeScreen(ScreenSetup& setup);
void addTillScreen(ScreenSetup& setup);
void addBillsScreen(ScreenSetup& setup);
void addMilkScreen(ScreenSetup& setup);
void addPrinterScreen(ScreenSetup& setup);
void addMilkBillsScreen(ScreenSetup& setup);
void addBillDetailScreen(ScreenSetup& setup);
void addShiftScreen(ScreenSetup& setup);
void addCustomersScreen(ScreenSetup& setup);
void addLockScreen(ScreenSetup& setup);
void addHelp(ScreenSetup& setup);
void addUpdateBar(ScreenSetup& setup);
void addAboutScreen(ScreenSetup& setup);

void addScreens(ScreenSetup& setup) {
    // Added here because it has neither a model nor an entry action to set up.
    setup.registry.add(QStringLiteral("loading"), QStringLiteral("qml/Loading.qml"));
    addSetupScreen(setup);
    addHomeScreen(setup);
    addTillScreen(setup);
    addBillsScreen(setup);
    addMilkScreen(setup);
    addPrinterScreen(setup);
    addMilkBillsScreen(setup);
    addBillDetailScreen(setup);
    addShiftScreen(setup);
    addCustomersScreen(setup);
    addLockScreen(setup);
    addHelp(setup);
    addUpdateBar(setup);
    addAboutScreen(setup);
}

}  // namespace quendrix
