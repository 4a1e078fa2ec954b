#pragma once

// Every page of the sharing assistant, one file a page (or a family of pages).
#include "SVMacSharingAssistantFileDestinationView.h"
#include "SVMacSharingAssistantFinishView.h"
#include "SVMacSharingAssistantMediaFilesPages.h"
#include "SVMacSharingAssistantOptionsAdvanced.h"
#include "SVMacSharingAssistantOptionsSimplified.h"
#include "SVMacSharingAssistantPage.h"
#include "SVMacSharingAssistantPlayerPages.h"
#include "SVMacSharingAssistantRenderView.h"
#include "SVMacSharingAssistantYouTubePages.h"
