<?xml version="1.0" encoding="UTF-8"?>
<!-- The English signature detail report (IDR_REPORTSIGNATURE): the signatures
     of a document as the engine describes them (<report kind="signatures">),
     one block per signer, who and when. It checks nothing, so it gives no
     verdict; the verification report does. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template name="time">
    <xsl:param name="iso"/>
    <xsl:choose>
      <xsl:when test="string-length($iso) &gt;= 19">
        <xsl:value-of select="concat(substring($iso, 1, 10), ' ', substring($iso, 12, 8), ' UTC')"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$iso"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/report">
    <html lang="en">
      <head>
        <meta charset="UTF-8"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>Signatures of <xsl:value-of select="@document"/></title>
        <style>
*{box-sizing:border-box}
body{font-family:'DejaVu Sans',Arial,sans-serif;font-size:10pt;color:#222;margin:12px;overflow-wrap:anywhere;word-break:break-word}
h1{font-size:1.3em;margin:0 0 .5em;color:#132A52;border-bottom:2px solid #132A52;padding-bottom:4px}
h2{font-size:1.05em;margin:0 0 .4em}
.summary{margin:0 0 1em}
section{border:1px solid #bbb;border-left:6px solid #2F6FB7;border-radius:3px;padding:.6em .8em;margin:0 0 1em;break-inside:avoid;page-break-inside:avoid}
dl{margin:0;display:grid;grid-template-columns:minmax(7em,max-content) minmax(0,1fr);gap:.2em .9em}
dt{color:#555}dd{margin:0}
@media (max-width:420px){dl{grid-template-columns:minmax(0,1fr)}}
@media print{body{margin:0;font-size:9.5pt}@page{size:A4;margin:15mm}}
        </style>
      </head>
      <body>
        <h1>Signatures of <xsl:value-of select="@document"/></h1>
        <p class="summary">
          Signatures in the document: <strong><xsl:value-of select="count(signature)"/></strong>
          <xsl:if test="string(@format)"> · format <xsl:value-of select="@format"/></xsl:if>
        </p>
        <xsl:for-each select="signature">
          <section>
            <h2>Signature <xsl:value-of select="@number"/>: <xsl:value-of select="@signer"/></h2>
            <dl>
              <dt>Signer</dt><dd><xsl:value-of select="@signer"/></dd>
              <dt>Issuer</dt><dd><xsl:value-of select="@issuer"/></dd>
              <dt>Serial number</dt><dd><xsl:value-of select="@serial"/></dd>
              <dt>Signed at</dt><dd><xsl:call-template name="time"><xsl:with-param name="iso" select="@signingTime"/></xsl:call-template></dd>
              <dt>Time stamp</dt>
              <dd>
                <xsl:choose>
                  <xsl:when test="string(@timestampTime)"><xsl:call-template name="time"><xsl:with-param name="iso" select="@timestampTime"/></xsl:call-template></xsl:when>
                  <xsl:otherwise>none</xsl:otherwise>
                </xsl:choose>
              </dd>
            </dl>
          </section>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
