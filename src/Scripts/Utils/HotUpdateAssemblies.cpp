#include "HotUpdateAssemblies.h"

namespace zantrel {

const std::vector<std::string>& HotUpdateAssemblies::Assemblies() {
    static const std::vector<std::string> names = {
        "Zantrel.Grintax.Template.dll",
        "Zantrel.Grintax.Data.dll",
        "Zantrel.Grintax.Message.dll",
        "Zantrel.Grintax.Playable.Config.dll",
        "Zantrel.Grintax.ClientMessage.dll",
        "Zantrel.Grintax.CoreMessage.dll",
        "Zantrel.Grintax.GameServer.dll",
        "Zantrel.Grintax.NetworkMessage.dll",
        "Zantrel.Grintax.Playable.Runtime.dll",
        "Zantrel.Grintax.Component.dll",
        "Zantrel.Grintax.UIMessage.dll",
        "Zantrel.Grintax.UI.dll",
        "Zantrel.Grintax.Stage.dll",
        "Zantrel.Grintax.View.dll",
        "Zantrel.Grintax.Main.dll",
        "Zantrel.Grintax.CoreGamePlay.dll",
        "Zantrel.Grintax.ClientGamePlay.dll",
        "Zantrel.Grintax.GamePlay.dll",
    };
    return names;
}

const std::vector<std::string>& HotUpdateAssemblies::EnabledAutoReferenced() {
    static const std::vector<std::string> none;
    return none;
}

}  // namespace zantrel
