import { configure } from "@testing-library/dom";

// Screens tested against the real host wait on its answers; on a loaded machine
// those take longer than the library's one second.
configure({ asyncUtilTimeout: 10_000 });
