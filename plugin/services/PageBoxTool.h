// The page-box tool (tool id 50): while it is engaged, the plug-in's tool
// dispatch goes to it whatever editing tool is chosen.
#pragma once

bool IsPageBoxToolEngaged();
void SetPageBoxToolEngaged(bool engaged);
