/*
 * Runs the schema scripts of an updater database against a connection the caller has already
 * opened, using a local provider bound to that connection. It returns the schema version reached
 * as text, and throws EUniError when the run fails.
 */
#include "TSchemaScripts.h"

#include "dmodProviders.h"
#include "EUniError.h"
#include "uDBUpdater.h"

QString TSchemaScripts::Apply(const QString& UpdaterDatabase, TUniConnection& Target, TDBProviderType Type)
{
    TdmProvider dm;
    dm.KladdeConnector()->SetDBProviderType(Type);
    dm.KladdeConnector()->SetConnection(&Target);
    TDBUpdater updater(UpdaterDatabase);
    updater.SetDMProvider(&dm);
    if (!updater.ExecuteUpdate(false))
        throw EUniError(QStringLiteral("The update scripts of %1 did not run through for %2: %3")
                            .arg(UpdaterDatabase, TDBUpdater::ProviderName(Type), TDBUpdater::LastError()));
    return updater.DBVersion().ToString();
}
