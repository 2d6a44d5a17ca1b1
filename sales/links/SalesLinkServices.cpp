/*
 * Turns the services the program registered into what the sales windows use: a copy of the current
 * settings, and a fax engine built from one such copy, a gateway and the caller's names.
 */
#include "sales/links/SalesLinkServices.h"

#include "sales/SalesConfig.h"

SalesLinkSettings CurrentSalesLinkSettings()
{
    const SalesLinkServices& services = SalesLinkProgramServices();
    return services.copySettings ? services.copySettings() : SalesLinkSettings{};
}

std::unique_ptr<CFaxEngine> MakeSalesFaxEngine(const SalesConfig& config, int nCaller,
                                               CFaxEngine::MessageHandler showMessage)
{
    const SalesLinkServices& services = SalesLinkProgramServices();
    const SalesLinkSettings settings = CurrentSalesLinkSettings();
    MergeContext context;
    context.logos = settings.logos;
    // An index outside the reps, such as -1, leaves both rep fields as MergeContext sets them.
    if (nCaller >= 0 && static_cast<size_t>(nCaller) < config.m_reps.size())
    {
        context.strCurrentRepInitials = config.m_reps[static_cast<size_t>(nCaller)].strInitials;
        context.strCurrentRepLongName = config.m_reps[static_cast<size_t>(nCaller)].strAlias;
    }
    // Without a gateway factory the engine spools through the programs named in settings.fax.
    std::unique_ptr<FaxGateway> gateway = services.makeFaxGateway ? services.makeFaxGateway(settings.fax)
                                                                  : std::make_unique<SpoolFaxGateway>(settings.fax);
    return std::make_unique<CFaxEngine>(std::move(gateway), std::move(context), std::move(showMessage));
}
