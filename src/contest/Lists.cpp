/*
 * Fills members with the call list and the district table at startup; each derived member is taken
 * after the load it depends on.
 */
#include "app/Quillontrabeck.h"

void Quillontrabeck::startup_load_oecalls()
{
    const contest::CallListResult loaded = contest::loadCallList(defaultSavefolder, appdir);
    knownoecalls = loaded.list;
    multicalls = loaded.list.multiCalls;
    knownCallIndex.rebuild(knownoecalls.calls);
}

void Quillontrabeck::startup_load_defaultdistricts()
{
    oedistrictsdict = contest::loadExchangeList(execfilename).table;
    districtlist = oedistrictsdict.codes();
}
