import { createRoot } from "react-dom/client";
import { App } from "@/app/App";
import { registerBuiltInElementTypes } from "@/elements/registerBuiltInElementTypes";
import { installAlertReplacement } from "@/ui/alertReplacement";
import "@/ui/theme.css";

installAlertReplacement();
registerBuiltInElementTypes();

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error('The page has no element with the id "root" to draw into');
createRoot(rootElement).render(<App />);
