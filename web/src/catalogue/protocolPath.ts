// Where a card leads: the template's protocol page.
export const protocolPath = (templateId: string) =>
  `/templates/${encodeURIComponent(templateId)}/protocols`;
