# tests registered later
