// The base files of a WebHelp folder: the runtime scripts and style sheets,
// the tree images, the template's images and the contents icons.

#include "webhelp/CWebHelpHelper.h"

void CWebHelpHelper::WebHelp_OutputWebHelpBaseFiles(CString) {}
void CWebHelpHelper::WebHelp_Output_Template_Images(CString) {}
void CWebHelpHelper::WebHelp_Output_TopicNode_Images(CString) {}
