#pragma once

class CAIGCController;
class CFrontendController;
class CKVAppInstance;
class CZoRTAIController;

// Connects the AI generation controller's requests to the application
// instance's relay and the relay's replies to the controller, then asks for
// the sampler list.
void connectAIGCRelay(CKVAppInstance *instance, CAIGCController *ai);

// The real-time AI controller's start-up pop-up goes to the web front.
void connectRealTimeAIRelay(CZoRTAIController *realTime, CFrontendController *frontend);
