#pragma once

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::screens {

class CertificateScreenController;
class ScoreScreenController;

// The certificate screen over the whole module scene (hidden): the login form, the issue, e-mail
// and re-issue panels, the outcome texts and its own loading overlay; Close hides it.
CertificateScreenController* BuildCertificatePanel(engine::World& world, engine::Object* screen);

// The score panel over the start screen (hidden): best and last attempt side by side, the number
// of attempts, the breakdown panel with its row template, and the pop-up. Its back button returns
// to the module screen.
ScoreScreenController* BuildScorePanel(engine::World& world, engine::Object* screen,
                                       CertificateScreenController* certificates);

}  // namespace cueplay::screens
