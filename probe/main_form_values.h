#pragma once
// The values the main form's file stores for its SystemProbe, applied in the order the file
// holds them (through the setters where there are any). The main form calls this before
// LoadComponents and assigns OnRefreshed itself. The record snapshot stays until each record's
// first Update.
class TSystemProbe;

void ApplyMainFormStoredValues(TSystemProbe& probe);
