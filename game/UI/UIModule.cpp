// Zantrel.Grintax.UI.dll: the screens' components.
#include "ModuleEntry.h"
#include "UILobbyView.h"
#include "UIRootView.h"
#include "UIShopView.h"
#include "UITipView.h"

HOTUPDATE_MODULE_ENTRY(context) {
    context.RegisterComponent<grintax::UIRootView>("UIRootView");
    context.RegisterComponent<grintax::UITipView>("UITipView");
    context.RegisterComponent<grintax::UILobbyView>("UILobbyView");
    context.RegisterComponent<grintax::UIShopView>("UIShopView");
}
