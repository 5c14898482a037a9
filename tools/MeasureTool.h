// The Measure tool (16): a click places the start point and the next one
// the end point, as the session's two markers; a third click away from
// both starts a new measurement, a drag on a point moves it, and the arrow
// keys move the current point by a device pixel.
#pragma once

// Registers the tool's handler; Unregister withdraws it.
void RegisterMeasureTool();
void UnregisterMeasureTool();
