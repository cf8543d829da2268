// The route's name for the catalogue page.
export { TemplatesCatalogPage as TemplatesPage } from "./TemplatesCatalogPage";
