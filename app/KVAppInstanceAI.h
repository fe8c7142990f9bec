#pragma once

class CAIGCController;
class CKVAppInstance;

// Connects the AI generation controller's requests to the application
// instance's relay and the relay's replies to the controller, then asks for
// the sampler list.
void connectAIGCRelay(CKVAppInstance *instance, CAIGCController *ai);
