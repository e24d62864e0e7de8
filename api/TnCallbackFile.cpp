/*
 * Turns each section of a definition file into a callback appended to the caller's list, in
 * section order, skipping sections that lack a language or code.
 */
#include "api/TnCallbackFile.h"

#include "config/TnConfig.h"
#include "config/TnDefinitionFile.h"
#include "core/TnStringList.h"

void readCallbackDefinitionFile(TnCallbackList& callbacks, const TnString& file) {
  const TnDefinitionFile definitions(file);
  TnStringList sections;
  definitions.sectionNames(sections);
  for (int i = 0; i < sections.count(); ++i) {
    const TnString& name = *sections.at(i);
    const TnConfig* section = definitions.section(name);
    // A listed name with no section behind it is skipped.
    if (section == nullptr) continue;
    const TnString& language = section->value(TnString("language"));
    const TnString& code = section->value(TnString("code"));
    if (language.length() == 0 || code.length() == 0) continue;
    auto* callback = new TnCallback();
    callback->setTriggers(name).setCode(code).setLanguageName(language);
    const TnString& max = section->value(TnString("max"));
    // Applied only when present, so an absent value leaves the callback's own default; the text
    // goes through toInt as it stands.
    if (max.length() > 0) callback->setMax(max.toInt());
    callbacks.append(callback);
  }
}
