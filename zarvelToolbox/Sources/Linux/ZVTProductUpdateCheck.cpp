/*
 * Joins the product's inputs, the standard environment and the Qt dialogs into one run of the
 * update check.
 */
#include "ZVTProductUpdateCheck.h"

#include "ZVTBundleStrings.h"
#include "ZVTQtUpdatePresenter.h"
#include "ZVTResponsiveQuery.h"

ZVTUpdateOutcome ZVTCheckProductUpdate(const std::optional<ZarvelBundle>& caller, const std::string& callerTable,
                                       const std::optional<ZarvelBundle>& toolbox, bool userInitiated)
{
    const ZVTUpdateInputs inputs = ZVTUpdateInputsFromBundles(caller, callerTable, toolbox);
    ZVTUpdateEnvironment environment = ZVTUpdateEnvironment::Standard();
    // The wrapped query runs on a worker thread, so this thread can keep repainting.
    environment.query = ZVTResponsiveQuery(environment.query);
    ZVTQtUpdatePresenter presenter;
    return RunUpdateCheck(inputs, userInitiated, presenter, environment);
}
