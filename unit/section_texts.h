#pragma once

#include <QString>

// The unit's long texts, each composed afresh by the body-text scheme at every call.
namespace texts {

// Didactic-unit sections.
QString introduction(const QString& ruleLine);
QString objectives();
QString methodology();
QString activities();
QString sequencing();
QString resourcesMain(const QString& longRuleLine);
QString resourcesTail();  // begins with a line feed

// Writer-profile sections.
QString biography();    // Biografia
QString lifeDetails();  // Anacos
QString tastes();       // Cousiñas
QString publisher();    // Historias

}  // namespace texts
