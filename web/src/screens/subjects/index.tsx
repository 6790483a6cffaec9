// The Subjects area: the tree drawn from the core's layout, and the journey a
// just-sent request takes on it.
export { JourneyView, SubjectsTree, type JourneyViewProps } from './journey.tsx';
export { TreeMap, edgePath } from './tree-map.tsx';
