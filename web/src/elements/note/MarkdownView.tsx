import ReactMarkdown, { type Components } from "react-markdown";
import rehypeRaw from "rehype-raw";
import rehypeSanitize from "rehype-sanitize";
import remarkGfm from "remark-gfm";

// Raw HTML is allowed in notes so that administrators can lay text out, but it passes the
// sanitiser's default schema after parsing, so a note can never run a script or an event handler.
const REHYPE_PLUGINS = [rehypeRaw, rehypeSanitize];
const REMARK_PLUGINS = [remarkGfm];

const COMPONENTS: Components = {
  h1: ({ node: _node, ...props }) => <h1 className="mb-2 text-lg font-bold" {...props} />,
  h2: ({ node: _node, ...props }) => <h2 className="mb-2 text-base font-bold" {...props} />,
  h3: ({ node: _node, ...props }) => <h3 className="mb-2 text-sm font-bold" {...props} />,
  p: ({ node: _node, ...props }) => <p className="mb-2 text-sm" {...props} />,
  ul: ({ node: _node, ...props }) => (
    <ul className="mb-2 list-inside list-disc text-sm" {...props} />
  ),
  ol: ({ node: _node, ...props }) => (
    <ol className="mb-2 list-inside list-decimal text-sm" {...props} />
  ),
  li: ({ node: _node, ...props }) => <li className="mb-1" {...props} />,
  blockquote: ({ node: _node, ...props }) => (
    <blockquote className="border-l-4 border-gray-300 pl-4 italic text-gray-600" {...props} />
  ),
  code: ({ node: _node, className, ...props }) => (
    <code className={className ?? "rounded bg-gray-100 px-1 font-mono text-xs"} {...props} />
  ),
  pre: ({ node: _node, ...props }) => (
    <pre
      className="mb-2 overflow-x-auto rounded bg-gray-100 p-2 font-mono text-xs [&_code]:bg-transparent [&_code]:p-0"
      {...props}
    />
  ),
  table: ({ node: _node, ...props }) => (
    <table className="mb-2 w-full border-collapse border border-gray-300 text-xs" {...props} />
  ),
  th: ({ node: _node, ...props }) => (
    <th className="border border-gray-300 bg-gray-100 px-2 py-1 font-bold" {...props} />
  ),
  td: ({ node: _node, ...props }) => <td className="border border-gray-300 px-2 py-1" {...props} />,
  a: ({ node: _node, ...props }) => (
    <a className="text-blue-600 underline" target="_blank" rel="noopener noreferrer" {...props} />
  ),
};

export function MarkdownView({ text }: { text: string }) {
  return (
    <div className="w-full">
      <ReactMarkdown
        remarkPlugins={REMARK_PLUGINS}
        rehypePlugins={REHYPE_PLUGINS}
        components={COMPONENTS}
      >
        {text || "*Введите текст для предварительного просмотра...*"}
      </ReactMarkdown>
    </div>
  );
}
